#include "game/screens/BtnCompass.h"

#include "game/level/LevelCreator.h"
#include "game/level/LevelView.h"

namespace hc::game {

namespace {
LevelView* View() {
    LevelCreator* d = LevelCreator::instance.get();
    return d ? d->levelView.get() : nullptr;
}
void Show(const Ref<SceneObject>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

std::string BtnCompass::CooldownText(int seconds) {
    const int m = seconds / 60;
    const int s = seconds - 60 * m;
    return (seconds < 600 ? "0" : "") + std::to_string(m) + (s < 10 ? ":0" : ":") +
           std::to_string(s);
}

void BtnCompass::OnEnable() {
    if (onCompassActive) {
        LevelView* view = View();
        if (!view || !view->compassItem) onCompassActive = false;
    }
    StartCooldown(TimeCooldownDef);
}

void BtnCompass::Tint(Color c) {
    if (img) img->color = c;
    if (icon) icon->color = c;
}

void BtnCompass::UpdateTextDesc() {
    if (textDesc) textDesc->text = CooldownText(currentCooldown);
}

void BtnCompass::StartCooldown(int time) {
    if (cooldownCor_.IsRunning()) StopRoutine(cooldownCor_);
    if (!sceneObject().activeInHierarchy()) {
        // Hidden, the button keeps no routines; it recharges anew when it shows again.
        currentCooldown = time;
        return;
    }
    cooldownCor_ = StartRoutine(Cooldown(time));
}

Routine BtnCompass::Cooldown(int time) {
    if (countdownCor.IsRunning()) StopRoutine(countdownCor);
    countdownCor = {};
    Show(countdownBox, false);
    Tint(colorInactive);
    currentCooldown = time;
    Show(boxDesc, true);
    while (currentCooldown > 0) {
        currentCooldown -= 1;
        UpdateTextDesc();
        if (currentCooldown <= 0) {
            Tint(colorActive);
            Show(boxDesc, false);
        }
        co_await Wait(1);
    }
}

void BtnCompass::HandleClick() {
    if (currentCooldown > 0 || onCompassActive) return;
    onCompassActive = true;
    if (LevelView* view = View()) view->OnShowCompass();
    countdownCor = StartRoutine(CountdownProcess());
}

Routine BtnCompass::CountdownProcess() {
    countdownVal = CountdownTimeDef;
    Show(countdownBox, true);
    while (countdownVal > 0) {
        countdownVal -= 1;
        if (countdownText) countdownText->text = std::to_string(countdownVal);
        if (countdownVal <= 0) {
            if (LevelView* view = View()) view->HiddenCompass();
            onCompassActive = false;
            Show(countdownBox, false);
            // This routine ends here; the recharge must not stop it from inside.
            countdownCor = {};
            StartCooldown(TimeCooldownDef2);
            co_return;
        }
        co_await Wait(1);
    }
}

}  // namespace hc::game
