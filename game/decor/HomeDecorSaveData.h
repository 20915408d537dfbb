// Which items of the current room are placed, kept in the store under RoomDecorSaveData as a
// compact JSON object ({"0":false,"1":true,...}, one member per item in index order). Loaded or
// made when the component is created. A stored record that does not parse, or that is not one
// true/false member per item of the current room, is logged and replaced by a fresh all-unplaced
// record. Without a table there is no current room: the stored record is left untouched.
#pragma once

#include <map>
#include <string>

#include "game/framework/SingletonComponent.h"

namespace hc::game {

class HomeDecorSaveData : public SingletonComponent<HomeDecorSaveData> {
public:
    std::map<int, bool> items;

    void InitData();
    void InitNewData();
    // Marks the item placed and stores the record; an index the record does not hold is logged
    // and changes nothing.
    void ActiveData(int itemIndex);
    void SaveData();
    // The (number + 1)-th unplaced item in index order, or -1 when there are not that many.
    int GetIndexNewItem(int number) const;
    int CountTotalItem() const { return int(items.size()); }
    int CountItemActive() const;
    const std::map<int, bool>& GetItemsStatus() const { return items; }
    bool IsPlaced(int itemIndex) const;

    // The record as it is stored; and the record read back from stored text when it holds one
    // true/false member per index 0 … count − 1 (false otherwise, `items` untouched).
    static std::string ToJson(const std::map<int, bool>& items);
    static bool Parse(const std::string& text, int count, std::map<int, bool>& items);

protected:
    void OnCreate() override;

private:
    // The current room's number of items; -1 without a table.
    int RoomItemCount();
    bool loaded_ = false;
};

}  // namespace hc::game
