// A 540 × 960 screen with one overlay canvas (canvas units are two pixels each), simulated
// fingers, and a component that writes down every pointer event it gets.
#pragma once

#include <string>
#include <vector>

#include "engine/render/RenderService.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UI.h"
#include "tests/engine/input/InputFixture.h"

namespace hc::testing {

// Logs each event as the object's name, a dot and the event, such as "A.down", so a test can
// compare the whole sequence across several objects in one list.
class PointerLog : public Component,
                   public ui::IPointerDownHandler,
                   public ui::IPointerUpHandler,
                   public ui::IPointerClickHandler,
                   public ui::IPointerEnterHandler,
                   public ui::IPointerExitHandler,
                   public ui::ISelectHandler,
                   public ui::IPointerCancelHandler {
public:
    // Only a reference is kept, so the list must outlive the component.
    explicit PointerLog(std::vector<std::string>& log) : log_(log) {}
    void OnPointerDown(ui::PointerEventData&) override { Note("down"); }
    void OnPointerUp(ui::PointerEventData&) override { Note("up"); }
    void OnPointerClick(ui::PointerEventData&) override { Note("click"); }
    void OnPointerEnter(ui::PointerEventData&) override { Note("enter"); }
    void OnPointerExit(ui::PointerEventData&) override { Note("exit"); }
    void OnSelect(ui::PointerEventData&) override { Note("select"); }
    void OnPointerCancel(ui::PointerEventData&) override { Note("cancel"); }

private:
    void Note(const char* what) { log_.push_back(sceneObject().name() + "." + what); }
    std::vector<std::string>& log_;
};

class PointerTest : public InputTest {
protected:
    ui::Canvas* canvas = nullptr;
    // Can be initialised here because h belongs to a base class and is therefore built before this
    // member.
    ui::PointerEventSystem& events = h.engine.Service<ui::PointerEventSystem>();
    std::vector<std::string> log;

    // The base set-up runs first. The canvas gets the same 540 × 960 size as the screen, which
    // with the scaler gives half a pixel per canvas unit; At relies on that ratio.
    void SetUp() override {
        InputTest::SetUp();
        h.engine.Service<RenderService>().UseNull(540, 960);
        SceneObject* o = h.Make("Canvas");
        o->AddComponent<RectTransform>();
        canvas = o->AddComponent<ui::Canvas>();
        o->AddComponent<ui::CanvasScaler>();
        canvas->SetScreenSize({540, 960});
    }
    // Shuts the engine down while log still exists. Members of this class are destroyed before
    // those of its bases, so log would otherwise go before the engine whose components refer to
    // it.
    void TearDown() override { h.engine.Shutdown(); }

    // A box of `size` canvas units centred `pos` units from the canvas centre.
    SceneObject* Box(const std::string& name, Vec2 size, Vec2 pos = {0, 0},
                     SceneObject* parent = nullptr) {
        // Without a parent the box goes directly on the canvas. With one, pos counts from the
        // parent's centre, as long as the anchors are left alone.
        SceneObject* o = h.Make(name, parent ? parent : &canvas->sceneObject());
        auto* rt = o->AddComponent<RectTransform>();
        rt->sizeDelta = size;
        rt->SetAnchoredPosition(pos);
        o->AddComponent<ui::Image>();
        return o;
    }
    // A Box that also logs its pointer events; use a plain Box for an element that should have no
    // handler.
    SceneObject* Button(const std::string& name, Vec2 size, Vec2 pos = {0, 0},
                        SceneObject* parent = nullptr) {
        SceneObject* o = Box(name, size, pos, parent);
        o->AddComponent<PointerLog>(log);
        return o;
    }
    // Canvas units from the centre to screen pixels.
    static Vec2 At(Vec2 units) { return Vec2(270, 480) + units * 0.5f; }
};

}  // namespace hc::testing
