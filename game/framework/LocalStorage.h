// Everything the game keeps between runs, in one place: the enumeration keys of LocalStorage, the
// fixed text keys with the value an absent key reads as, and the suffixes of per-level keys.
// This header is the contract with stored data: a renamed key loses players' progress.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace hc::game {

// Member names are the stored keys, spelled exactly. Numeric values are never stored.
enum class LocalStorageKey {
    CurrentMissionID,
    CurrentLevelIndexFromHome,
    RoomDecorIndex,
    RoomDecorCoin,
    RoomDecorSaveData,
    SaveGameCurrentDate,
    SaveGameDayIndex,
    SaveGameQuestData,
    SaveGameQuestPoint,
    SaveGameQuestReward,
};

// The stored text key of an enumeration member.
std::string_view KeyName(LocalStorageKey key);

// Typed access to the settings store through the enumeration. Absent keys read as 0, 0 and "".
// Nothing is cached: every call is one call on the store.
class LocalStorage {
public:
    static void SetInt(LocalStorageKey key, int value);
    static void SetFloat(LocalStorageKey key, float value);
    static void SetString(LocalStorageKey key, const std::string& value);
    static int GetInt(LocalStorageKey key);
    static float GetFloat(LocalStorageKey key);
    static std::string GetString(LocalStorageKey key);
};

// Fixed text keys, with the default their readers use.
namespace StoredKeys {
inline constexpr const char* kHintQty = "hint_qty";  // int; 1 for the HUD's count
inline constexpr int kHintQtyHudDefault = 1;
inline constexpr int kHintQtyRoomRewardDefault = 0;         // read by the room-completion reward
inline constexpr const char* kIsSoundOn = "isSoundOn";      // int flag, 1
inline constexpr const char* kIsMusicOn = "isMusicOn";      // int flag, 1
inline constexpr const char* kIsVibrateOn = "isVibrateOn";  // int flag, 1
inline constexpr const char* kIsShowTutorial = "IsShowTutorial";          // int flag, 0
inline constexpr const char* kIsTutorialComplete = "isTutorialComplete";  // int flag, 0
// The player pressed "Rate now" on the rating popup: review requests no longer offer it.
inline constexpr const char* kIsRateClicked = "IsRateClicked";  // int flag, 0
// The first-time tips over the HUD's buttons have been shown (each once for good).
inline constexpr const char* kIsTipHintShown = "IsTipHintShown";        // int flag, 0
inline constexpr const char* kIsTipQuestShown = "IsTipQuestShown";      // int flag, 0
inline constexpr const char* kIsTipCompassShown = "IsTipCompassShown";  // int flag, 0
inline constexpr int kSettingOnDefault = 1;
// Comfort switches: flights and glides become short fades, the HUD's column of buttons moves to
// the left edge, every label is larger, the painting shows where it was searched closely, and
// states shown by colour (found, too dear, claimed, how far a bar is filled) show by a shape too.
inline constexpr const char* kIsReducedMotionOn = "isReducedMotionOn";  // int flag, 0
inline constexpr const char* kIsLeftHandedOn = "isLeftHandedOn";        // int flag, 0
inline constexpr const char* kIsLargerTextOn = "isLargerTextOn";        // int flag, 0
inline constexpr const char* kIsSearchedHereOn = "isSearchedHereOn";    // int flag, 0
inline constexpr const char* kIsShapeMarksOn = "isShapeMarksOn";        // int flag, 0
inline constexpr int kComfortSettingDefault = 0;

// Per-level keys: the level's address ("Level" + its number) followed by one of these.
inline constexpr const char* kIsCompletedSuffix = "_IsCompleted";    // int flag, 0
inline constexpr const char* kIsUsedToPlaySuffix = "_IsUsedToPlay";  // int flag, 0
inline constexpr const char* kTimePlaySuffix = "_TimePlay";          // float, 0
// string, "": the finds of a level left in the middle, as JSON (see LevelProgress.h).
inline constexpr const char* kProgressSuffix = "_Progress";
}  // namespace StoredKeys

// The type the game stores under `key` (the index of StoredValue: 0 int, 1 float, 2 string),
// for the keys it knows: the enumeration, the fixed keys and the per-level keys of numbered
// levels; nullopt for any other key.
std::optional<size_t> StoredTypeOf(std::string_view key);

// Flags are integers and only 1 means true.
inline bool IsFlagSet(int stored) {
    return stored == 1;
}

}  // namespace hc::game
