/*
 * Keeps a map's tiles and reveal pieces in step with its levels' completion. Level, tile and
 * reveal piece belong together by their index in three parallel lists, and Usable gives the length
 * that is valid in all three. Appear lays the map out, UpdateMapUis animates a level that was just
 * completed, and Settle jumps to the state in which those animations end. Delayed steps hold a Ref
 * and test it, as the tile or piece may be gone when they run.
 */
#include "game/screens/Map.h"

#include "engine/core/Log.h"

namespace hc::game {

namespace {
bool SameLevel(const LevelDataPtr& a, const LevelDataPtr& b) {
    // Compares addresses, not pointers, so two data objects of the same level match; null matches
    // nothing, not even null.
    return a && b && a->levelAddress() == b->levelAddress();
}
}  // namespace

size_t Map::Usable() {
    // With 10 levels, 10 tiles and 8 reveal pieces this is 8, and the last two levels are left
    // out. Surplus tiles or pieces aren't reported.
    const size_t n = std::min({levelDatas.size(), mapItems.size(), animBones.size()});
    if (n < levelDatas.size() && !warned_) {
        warned_ = true;
        Log::Error("Map \"" + title + "\": " + std::to_string(levelDatas.size()) + " levels but " +
                   std::to_string(mapItems.size()) + " tiles and " +
                   std::to_string(animBones.size()) + " reveal pieces; showing " +
                   std::to_string(n));
    }
    return n;
}

bool Map::AllCompleted() const {
    for (const LevelDataPtr& d : levelDatas)
        if (d && !d->IsCompleted() && d->type != LevelType::Video) return false;
    return true;
}

void Map::Appear(std::function<void()> onComplete, bool animated) {
    Activate();
    bool anyCompleted = false;
    const size_t n = Usable();
    for (size_t i = 0; i < n; ++i) {
        MapItemUi* tile = mapItems[i].get();
        const LevelDataPtr& level = levelDatas[i];
        if (!tile || !level) continue;
        if (tile->levelText) tile->levelText->SetText("Lv." + level->name);
        // Level and completion go in before UpdateUi, which chooses the tile's look from both.
        tile->levelData(level);
        tile->IsItemActive(level->IsCompleted());
        tile->UpdateUi(false);
        if (level->IsCompleted()) {
            anyCompleted = true;
            if (Node* bone = animBones[i].get()) {
                bone->SetScale(1);
                Ref<Node> b(bone);
                bone->Sequence(bone->Delay(kBoneHide), bone->Complete([b]() {
                    if (b) b->Deactivate();
                }));
            }
        }
    }
    if (!anyCompleted) {
        // Covers every tile, also those beyond the usable count, so that none is left out of the
        // pop-in.
        for (size_t i = 0; i < mapItems.size(); ++i) {
            MapItemUi* tile = mapItems[i].get();
            if (!tile) continue;
            tile->SetScale(0);
            tile->UpdateUi(false);
            if (animated) {
                Ref<MapItemUi> t(tile);
                // Tile 0 pops at 0.1 s, tile 1 at 0.3 s and tile 4 at 0.9 s. The callback below
                // waits a fixed second, whatever the number of tiles.
                tile->Sequence(tile->Delay(float(i) * kPopStep + kFirstPop), tile->Complete([t]() {
                    if (t) t->SetScale(1);
                }));
            } else {
                tile->SetScale(1);
            }
        }
        if (animated) {
            Sequence(Delay(kAppearSeconds), Complete([onComplete]() {
                         if (onComplete) onComplete();
                     }));
            return;
        }
    }
    if (onComplete) onComplete();
}

void Map::Settle(const std::vector<LevelDataPtr>& pending) {
    const size_t n = Usable();
    for (size_t i = 0; i < n; ++i) {
        MapItemUi* tile = mapItems[i].get();
        const LevelDataPtr& level = levelDatas[i];
        if (!tile || !level) continue;
        bool waiting = false;
        for (const LevelDataPtr& p : pending) waiting |= SameLevel(p, level);
        // Left untouched so that UpdateMapUis can still play the fade and the reveal for it.
        if (waiting) continue;
        if (level->IsCompleted()) {
            tile->IsItemActive(true);
            tile->UpdateUi(false);
            if (Node* bone = animBones[i].get()) bone->Deactivate();
        } else {
            // A pop-in that was cut short may have left the tile at scale 0.
            tile->SetScale(1);
        }
    }
}

void Map::UpdateMapUis(const LevelDataPtr& completedLevel) {
    const size_t n = Usable();
    for (size_t i = 0; i < n; ++i) {
        MapItemUi* tile = mapItems[i].get();
        const LevelDataPtr& level = levelDatas[i];
        if (!tile || !level) continue;
        tile->levelData(level);
        tile->IsItemActive(level->IsCompleted());
        // Tiles of levels completed earlier are already inactive and are skipped, so their fade
        // doesn't play again. The others are all updated, as the green outline may have to move to
        // another tile.
        if (tile->sceneObject().activeSelf()) tile->UpdateUi(true);
        if (SameLevel(level, completedLevel))
            if (Node* bone = animBones[i].get()) {
                Ref<Node> b(bone);
                // The wait of 1 s equals the cover's fade time, so the piece starts to grow when
                // the cover has gone; it is hidden after 1.5 s in all.
                bone->Sequence(bone->Delay(kRevealWait),
                               bone->Scale(kRevealSeconds, 1)->SetEase(Ease::OutBack),
                               bone->Complete([b]() {
                                   if (b) b->Deactivate();
                               }));
            }
    }
}

}  // namespace hc::game
