// The root of every framework component: placement and look (position, rotation, scale, colour,
// opacity, fill, flip) read and written without the caller knowing which engine component carries
// them. On-screen elements place themselves by their layout rectangle, everything else by its
// local transform; colour and opacity go to the component `ColorBearerOf` picks, the one rule the
// setters, the getters and the colour and fade tweens share.
#pragma once

#include <functional>

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "game/framework/EngineShims.h"

namespace hc::game {

// Reads and writes one colour of some component; empty when the object has nothing to colour.
struct ColorSlot {
    std::function<Color()> get;
    std::function<void(const Color&)> set;
    Object* owner = nullptr;  // the component that holds the colour
    explicit operator bool() const { return owner != nullptr; }
};

// What a colour is asked for: the colour itself, or only its alpha (a fade).
enum class ColorUse { Color, Fade };

// The component of `object` that takes a colour. For a colour, the first of: camera background,
// sprite renderer, vector renderer, mesh renderer's material, image, label, other on-screen
// graphic, world text, line renderer (both ends). For a fade, a canvas group comes first (it fades
// a whole subtree), then the same list without the camera. Empty when nothing can show it.
ColorSlot ColorBearerOf(const SceneObject& object, ColorUse use);

class Base : public Component {
public:
    // Colour.
    virtual Color GetColor();
    virtual void SetColor(Color color);
    virtual void SetColor(Camera* camera, Color color);
    virtual void SetColor(SpriteRenderer* renderer, Color color);
    virtual void SetColor(ui::Image* image, Color color);
    virtual void SetColor(MeshRenderer* renderer, Color color);
    virtual void SetColor(ui::Label* text, Color color);
    virtual void SetColor(TextMesh* text, Color color);
    virtual void SetEmissionColor(Color color);

    // Opacity.
    virtual float GetFade();
    virtual float GetFade(SpriteRenderer* renderer);
    virtual float GetFade(ui::Image* image);
    virtual float GetFade(TextMesh* text);
    virtual float GetFade(ui::Label* text);
    virtual float GetFade(MeshRenderer* renderer);
    virtual float GetFade(ui::CanvasGroup* group);
    virtual void SetFade(double fade);
    virtual void SetFade(SpriteRenderer* renderer, double fade);
    virtual void SetFade(ui::Image* image, double fade);
    virtual void SetFade(TextMesh* text, double fade);
    virtual void SetFade(ui::Label* text, double fade);
    virtual void SetFade(MeshRenderer* renderer, double fade);
    virtual void SetFade(ui::CanvasGroup* group, double fade);

    // Position: the anchored position of an on-screen element, else the local position.
    virtual Vec3 GetPosition();
    virtual float GetPositionX();
    virtual float GetPositionY();
    virtual float GetPositionZ();
    virtual void SetPosition(Vec3 position);
    virtual void SetPosition(double x, double y, double z);
    virtual void SetPosition(double x, double y);
    virtual void SetPosition(Vec2 position);
    virtual void SetPositionX(double x);
    virtual void SetPositionY(double y);
    virtual void SetPositionZ(double z);

    // Fill amount of the object's image (0 to 1).
    virtual float GetProgress();
    virtual void SetProgress(double progress);

    // Local Euler angles in degrees.
    virtual Vec3 GetRotation();
    virtual float GetRotationX();
    virtual float GetRotationY();
    virtual float GetRotationZ();
    virtual void SetRotation(Vec3 angles, bool isWorld);
    virtual void SetRotation(double x, double y, double z);
    virtual void SetRotation(double z);
    virtual void SetRotationX(double x);
    virtual void SetRotationY(double y);
    virtual void SetRotationZ(double z);

    // Local scale; GetScale reads x.
    virtual float GetScale();
    virtual float GetScaleX();
    virtual float GetScaleY();
    virtual float GetScaleZ();
    virtual void SetScale(double scale);
    virtual void SetScale(double x, double y, double z);
    virtual void SetScale(Vec3 scale);
    virtual void SetScaleX(double x);
    virtual void SetScaleY(double y);
    virtual void SetScaleZ(double z);

    // Flip of the object's sprite renderer.
    virtual bool GetFlipX();
    virtual bool GetFlipY();
    virtual void SetFlipX(bool flip);
    virtual void SetFlipY(bool flip);

protected:
    // `ColorBearerOf` this object, for a colour and for a fade.
    ColorSlot ColorBearer() const;
    ColorSlot FadeBearer() const;
    // The fill of the object's image, or of a rounded panel used as a bar.
    float* FillAmount() const;

    template <class T>
    T* Find() const {
        return sceneObject().GetComponent<T>();
    }
};

// Colour slots for one given component (null components give an empty slot).
ColorSlot SlotOf(SpriteRenderer* c);
ColorSlot SlotOf(VectorRenderer* c);
ColorSlot SlotOf(ui::Graphic* c);
ColorSlot SlotOf(TextMesh* c);
ColorSlot SlotOf(MeshRenderer* c, bool shared = false);
ColorSlot SlotOf(LineRenderer* c);
ColorSlot SlotOf(Camera* c);
// Alpha of a canvas group, as a colour whose alpha is the group's.
ColorSlot SlotOf(ui::CanvasGroup* c);

class CanvasExtensions {
public:
    // A world point in canvas units measured from the canvas's centre, as `camera` (the main
    // camera when null) sees it.
    static Vec2 WorldToCanvas(const RectTransform& canvas, Vec3 worldPosition,
                              Camera* camera = nullptr);
    static Vec2 WorldToCanvas(ui::Canvas& canvas, Vec3 worldPosition, Camera* camera = nullptr);
};

}  // namespace hc::game
