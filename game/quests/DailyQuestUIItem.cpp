/*
 * Fills one row of the quest board from its table entry and the stored progress, and turns a press
 * on claim into a claim at InitDailyQuest. InitData has to run first, since it copies the type,
 * points and target that ClaimQuest reads. Both read the progress afresh, so a claim is judged by
 * the current count.
 */
#include "game/quests/DailyQuestUIItem.h"

#include <algorithm>
#include <string>

#include "game/quests/DailyQuestConfig.h"
#include "game/quests/InitDailyQuest.h"

namespace hc::game {

namespace {
void Show(const Ref<SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void DailyQuestUIItem::InitData(const DailyQuestItem& itemData) {
    if (pointTxt) pointTxt->text = "+" + std::to_string(itemData.point);
    DailyQuestConfig* config = DailyQuestConfig::Instance();
    // Static, so the reference below still has an entry to bind to when there is no config.
    static const DailyQuestTypeItem none{};
    const DailyQuestTypeItem& entry =
        config ? config->GetConfigDailyQuestType(itemData.type) : none;
    if (descTxt)
        descTxt->text = entry.desc1 + " " + std::to_string(itemData.target) + " " + entry.desc2;
    type = itemData.type;
    point = itemData.point;
    target = itemData.target;
    if (imageIcon) {
        imageIcon->sceneObject().SetActive(entry.icon != nullptr);
        if (entry.icon) {
            imageIcon->sprite = entry.icon;
            if (auto* rt = imageIcon->sceneObject().GetComponent<RectTransform>()) {
                const float x =
                    itemData.target < 10 ? entry.iconPosX - kShortTargetIconShift : entry.iconPosX;
                rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
            }
        }
    }
    InitDailyQuest* quests = InitDailyQuest::Instance();
    const int c = quests ? quests->GetCurrentData(type) : 0;
    const bool claimed = c == InitDailyQuest::kClaimed;
    // With a target of 15, a count of 3 shows go, 15 or 18 shows claim, and −1 shows done.
    const bool done = !claimed && c >= target;
    Show(btnGoto, !claimed && !done);
    Show(btnClaim, done);
    Show(btnComplete, claimed);
    if (ShapeMark* m = claimedMark.get()) m->Show(claimed);
    // A zero target is kept out of the division; a count of 18 for 15 gives 1.2, which the clamp
    // cuts to a full bar.
    const float bar = target > 0 ? float(c) / float(target) : (done ? 1.f : 0.f);
    if (fill) fill->fillAmount = std::clamp(bar, 0.f, 1.f);
    if (progressTxt) {
        // For WinLevelTime, HandleTask stores the target itself as progress, so the text shows 0/1
        // or 1/1 and not that number.
        if (claimed)
            progressTxt->text = "Done";
        else if (type == DailyQuestType::WinLevelTime)
            progressTxt->text = done ? "1/1" : "0/1";
        else
            progressTxt->text = std::to_string(std::min(c, target)) + "/" + std::to_string(target);
    }
}

void DailyQuestUIItem::ClaimQuest() {
    InitDailyQuest* quests = InitDailyQuest::Instance();
    if (!quests) return;
    const int c = quests->GetCurrentData(type);
    if (c == InitDailyQuest::kClaimed || c < target) return;  // not done, or claimed already
    Show(btnClaim, false);
    Show(btnComplete, true);
    if (ShapeMark* m = claimedMark.get()) m->Show(true);
    if (progressTxt) progressTxt->text = "Done";
    quests->ClaimQuest(type, point);
}

}  // namespace hc::game
