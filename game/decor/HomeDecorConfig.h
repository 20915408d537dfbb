// The decoration scene's table of rooms and prices, loaded when the component is created, and the
// current room it names through the stored room index.
//
// A stored room index outside the table (a table that lost rooms, a hand-edited store) is read as
// room 0, the first room of the cycle, so nothing ever indexes past the table. A price that
// cannot be looked up (no table, an item the room does not have) is not a price: the lookup gives
// nothing and the shop refuses to sell that item, so a broken table never makes an item free.
#pragma once

#include <optional>

#include "game/decor/HomeDecorTable.h"
#include "game/framework/SingletonComponent.h"

namespace hc::game {

class HomeDecorConfig : public SingletonComponent<HomeDecorConfig> {
public:
    static constexpr const char* kTablePath = "Configs/HomeDecorTable";

    std::optional<HomeDecorTable> allRoom;

    void LoadData();
    int CountRoom();
    // The room the stored index names (room 0 for an index outside the table); null without a
    // table or when the table has no rooms.
    const HomeDecorRoom* GetRoomDecorInfo();
    // The stored room index as it is used: inside the table, else 0.
    int CurrentRoomIndex();
    // The price of an item of the current room; nothing (logged once) when there is none.
    std::optional<int> GetPriceItemByIndex(int itemIndex);

protected:
    void OnCreate() override;

private:
    bool loadTried_ = false;
    bool priceErrorLogged_ = false;
    bool indexErrorLogged_ = false;
};

}  // namespace hc::game
