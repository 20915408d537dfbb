// Level records and their stored progress; nothing is cached, every call reads the store.
#include "game/level/LevelData.h"

#include <charconv>

#include "engine/core/Engine.h"
#include "engine/store/SettingsStore.h"
#include "game/framework/LocalStorage.h"

namespace hc::game {

namespace {
SettingsStore& Store() {
    return Engine::Current().store();
}
}  // namespace

// The nine-character cap keeps the result within int: the largest accepted text, "999999999",
// fits, so no input can overflow. Leading zeros pass, so "007" gives 7.
std::optional<int> ParseDecimal(std::string_view text) {
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use, so "3a" yields 3 with `end` short of
    // the text's end, which the end test refuses. It also accepts a minus sign, so "-1" needs the
    // separate sign test.
    if (ec != std::errc() || end != text.data() + text.size() || text[0] == '-' || text[0] == '+')
        return std::nullopt;
    return value;
}

int LevelData::Number() const {
    // A name that isn't a number and the name "0" both give 0, so a caller must test for above
    // zero before trusting divisibility.
    return ParseDecimal(name).value_or(0);
}

bool LevelData::IsCompleted() const {
    return IsFlagSet(Store().GetInt(levelAddress() + StoredKeys::kIsCompletedSuffix, 0));
}
void LevelData::Completed() const {
    Store().SetInt(levelAddress() + StoredKeys::kIsCompletedSuffix, 1);
}
bool LevelData::IsUsedToPlay() const {
    return IsFlagSet(Store().GetInt(levelAddress() + StoredKeys::kIsUsedToPlaySuffix, 0));
}
void LevelData::ChangUsedToPlay() const {
    Store().SetInt(levelAddress() + StoredKeys::kIsUsedToPlaySuffix, 1);
}
float LevelData::TimePlay() const {
    return Store().GetFloat(levelAddress() + StoredKeys::kTimePlaySuffix, 0.f);
}
void LevelData::TimePlay(float seconds) const {
    Store().SetFloat(levelAddress() + StoredKeys::kTimePlaySuffix, seconds);
}

std::shared_ptr<Sprite> LevelSprite(LevelData& level) {
    // A failed load leaves the pointer null, so the next call tries the resources again.
    if (!level.levelSprite && !level.levelSpritePath.empty())
        level.levelSprite = Sprite::FromResources(level.levelSpritePath);
    return level.levelSprite;
}

}  // namespace hc::game
