// The shipped decoration scene on the headless engine: a content folder of rooms and a table
// written for the test (or the shipped content), the scene as the game builds it, a fixed clock,
// and fingers that tap its controls.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/assets/ContentLoader.h"
#include "engine/audio/Audio.h"
#include "engine/core/BuildPaths.h"
#include "engine/input/Input.h"
#include "engine/render/RenderService.h"
#include "game/content/ContentPaths.h"
#include "game/decor/HomeDecorCreator.h"
#include "game/decor/HomeDecorSaveData.h"
#include "game/decor/HomeDecorUI.h"
#include "game/decor/HomeDecorWinUI.h"
#include "game/framework/Events.h"
#include "game/level/LevelManager.h"
#include "game/scenes/HomeDecorScene.h"
#include "game/screens/PopupLoadFailed.h"
#include "tests/support/Harness.h"
#include "tests/support/TestPaths.h"

namespace hc::testing {

using nlohmann::json;

// Runs the decoration scene from a content folder that each test fills or chooses. A test first
// writes rooms or picks the shipped content, sets the screen and the stored values, then calls
// Start, which points the engine at `root`, builds the scene and steps frames until the room or
// the failure popup is there. After that, taps go in through the input service and results are
// read from the scene's own objects. The accessors that return references dereference their
// instances unchecked, so they belong after Start.
class DecorTest : public HarnessTest {
public:
    input::InputService& input = h.engine.Service<input::InputService>();
    // The content folder the scene reads; `scratch` is the test's own, removed at the end.
    std::filesystem::path root, scratch;
    int screenW = 540, screenH = 960;

    void SetUp() override {
        // Event listeners are cleared both before and after a test, so none left by one test can
        // be called in the next.
        game::Events::ClearAll();
        h.engine.Service<AudioService>().UseSilentBackend();
        // Process id and test name together keep test processes running side by side out of each
        // other's folders.
        root = std::filesystem::temp_directory_path() /
               ("hc-decor-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Kept apart from `root` because UseShippedContent points `root` at the source tree, while
        // TearDown deletes `scratch`.
        scratch = root;
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "rooms");
        std::filesystem::create_directories(root / "resources/Configs");
        // The address fills the pattern, so Room2 is read from rooms/Room2.json, the name
        // WriteRoom gives it.
        std::ofstream(root / "catalogue.json")
            << R"({"kinds": [{"kind": "room", "prefix": "Room", "files": "rooms/{address}.json"}]})";
    }
    void TearDown() override {
        // The engine goes down first, while the content folder still exists.
        h.engine.Shutdown();
        game::Events::ClearAll();
        std::error_code ec;
        // The error_code overload reports a failed removal through `ec` instead of throwing out of
        // the teardown.
        std::filesystem::remove_all(scratch, ec);
    }
    // The renderer and the input service must agree on the size, or taps would land away from the
    // controls they aim at.
    void UseScreen(int w, int h_) {
        screenW = w;
        screenH = h_;
        h.engine.Service<RenderService>().UseNull(w, h_);
        input.SetScreenSize({float(w), float(h_)});
    }
    // Returns false when there is no offscreen device, which lets the caller skip its test. On
    // success the flag stops Start from putting the null renderer back.
    bool UseOffscreen() {
        if (!h.engine.Service<RenderService>().UseOffscreen(540, 960, 4)) return false;
        input.SetScreenSize({540, 960});
        offscreen_ = true;
        return true;
    }

    // A room of `prices.size()` items (emoji pictures in a grid) as Room<n>.
    static json Room(size_t items) {
        const char* arts[] = {"1f6cb", "1f9f8", "1fab4", "1f5bc", "1f4fa",
                              "1f4da", "1f570", "1f56f", "1fa91", "1f6cf"};
        json j = {{"format", 1},
                  {"theme", "test"},
                  {"size", {1080, 1600}},
                  {"backgroundColor", "#F3E1CB"},
                  {"backdrop", "emoji/2b1c.svg"},
                  {"bounds", {{"minX", -120}, {"maxX", 120}, {"minY", -240}, {"maxY", 240}}},
                  {"furniture", json::array()},
                  {"items", json::array()},
                  {"itemCovers", json::array()}};
        for (size_t i = 0; i < items; ++i) {
            const std::string art = std::string("emoji/") + arts[i % 10] + ".svg";
            // Three columns 300 apart and rows 250 apart: item 4 is in column 1 of row 1, at x =
            // 0, y = 50.
            const float x = -300.f + 300.f * float(i % 3), y = 300.f - 250.f * float(i / 3);
            j["items"].push_back({{"name", "item" + std::to_string(i)},
                                  {"art", art},
                                  {"position", {x, y}},
                                  {"scale", 4},
                                  {"sortingOrder", 10 + int(i)},
                                  {"unplaced", {{"tint", "#2B2D4240"}, {"silhouette", true}}}});
            // One cover for each item, in the same order as the items.
            j["itemCovers"].push_back(art);
        }
        return j;
    }
    void WriteRoom(int n, const json& room) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(root / "rooms" / ("Room" + std::to_string(n) + ".json")) << room.dump();
    }
    // The table: one room per price list, named "Room A", "Room B", ...; and the room files.
    void WriteRooms(const std::vector<std::vector<int>>& prices) {
        json table = {{"listRoom", json::array()}};
        for (size_t r = 0; r < prices.size(); ++r) {
            json room = {{"name", std::string("Room ") + char('A' + r)},
                         {"cover", "emoji/1f3e0.svg"},
                         {"items", json::array()}};
            for (int p : prices[r]) room["items"].push_back({{"price", p}});
            table["listRoom"].push_back(room);
            // Files count from 1 while the price lists count from 0: prices[0] becomes "Room A" in
            // the table and Room1.json on disk. The room gets as many items as its list has
            // prices.
            WriteRoom(int(r) + 1, Room(prices[r].size()));
        }
        std::ofstream(root / "resources/Configs/HomeDecorTable.json") << table.dump();
    }
    void UseShippedContent() { root = std::filesystem::path(hc::SourceDir()) / "content"; }

    // Builds the shipped decoration scene and waits for its room.
    void Start() {
        // Covers tests that chose no screen. Another size set by UseScreen, or the offscreen
        // device, is left as it is.
        if (screenW == 540 && screenH == 960 && !offscreen_) UseScreen(540, 960);
        // The folder has to be set before the scene is built, since the scene loads its room from
        // it.
        content::UseContentDir(h.engine, root);
        game::BuildHomeDecorScene(h.engine.scenes().active());
        // A failed assertion in a void helper returns from the helper alone; the calling test goes
        // on.
        ASSERT_TRUE(WaitForRoom()) << Log();
        h.Step(2);
    }
    // Steps frames until loading is over, which means either a room view or a visible failure
    // popup, so Start also serves tests of a room that cannot load. The 20 seconds are real time,
    // not the engine's stepped time, and running out of them gives false.
    bool WaitForRoom() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            h.Step();
            game::HomeDecorCreator* c = Creator();
            if (c && !c->isLoading && (c->LevelView || Failed())) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    std::string Log() {
        std::string out;
        for (auto& e : h.log.Entries()) out += e.message + "\n";
        return out;
    }
    game::HomeDecorCreator* Creator() { return game::HomeDecorCreator::Instance(); }
    game::HomeDecorUI& Ui() { return *game::HomeDecorUI::Instance(); }
    game::HomeDecorSaveData& Save() { return *game::HomeDecorSaveData::Instance(); }
    game::HomeDecorWinUI& WinUi() { return *game::HomeDecorWinUI::Instance(); }
    game::HomeDecorView* View() { return Creator()->LevelView.get(); }
    game::HomeDecorBound& Bound() { return *Creator()->boundary; }
    bool Failed() {
        auto* p = h.engine.FindObjectOfType<game::PopupLoadFailed>(true);
        // The search also finds inactive objects, so a popup that exists but is hidden does not
        // count as a failure.
        return p && p->sceneObject().activeInHierarchy();
    }
    game::PopupLoadFailed* Popup() {
        return h.engine.FindObjectOfType<game::PopupLoadFailed>(true);
    }
    // Reads the stored balance, which is separate from the text on screen that CoinText returns.
    int Coins() { return h.store->GetInt("RoomDecorCoin", 0); }

    // Corners 0 and 2 are opposite, so their mean is the rectangle's centre whatever its pivot. An
    // object without a RectTransform gives its world position.
    static Vec2 PixelOf(SceneObject& o) {
        if (auto* rt = o.GetComponent<RectTransform>()) {
            const auto c = rt->GetWorldCorners();
            return Vec2(c[0] + c[2]) * 0.5f;
        }
        return Vec2(o.transform().position());
    }
    // A finger down and up on a control, one frame apart.
    void Tap(SceneObject& o) {
        // The position is taken once, before the press, so a control should have finished moving
        // when it is tapped.
        const Vec2 at = PixelOf(o);
        input.PressFinger(0, at);
        h.Step();
        input.ReleaseFinger(0);
        h.Step();
    }
    SceneObject* Find(const std::string& name) { return h.engine.FindObject(name); }
    // Opens decoration mode by its button and lets the list rise.
    void OpenShop() {
        SceneObject* b = Find("BtnOpenDecor");
        ASSERT_TRUE(b);
        Tap(*b);
        h.StepSeconds(0.3);
    }
    std::vector<int> Offered() {
        std::vector<int> out;
        for (auto* c : Ui().OfferedCards()) out.push_back(c->index);
        return out;
    }
    // Null when no offered card has this index; the index is the item's, not the card's place in
    // the row.
    game::HomeDecorItemUI* Card(int index) {
        for (auto* c : Ui().OfferedCards())
            if (c->index == index) return c;
        return nullptr;
    }
    std::string CoinText() {
        auto* l = Ui().coin ? Ui().coin->sceneObject().GetComponent<ui::Label>() : nullptr;
        return l ? l->text : "<none>";
    }

protected:
    bool offscreen_ = false;
};

}  // namespace hc::testing
