/*
 * Finds the component that carries an object's colour, opacity, fill or position and reads or
 * writes it there. Colour and fade calls first become a ColorSlot, a get and set pair bound to one
 * component, so callers need not know its type; an empty slot turns a write into nothing and a
 * read into a default. Single-axis setters read the current vector, change one part and write it
 * all back. Slots and fill pointers refer to live components, so use them only while the component
 * exists.
 */
#include "game/framework/Base.h"

namespace hc::game {

// --- colour slots ------------------------------------------------------------------------------

ColorSlot SlotOf(SpriteRenderer* c) {
    // A null component gives an empty slot, which tests false, so the result of a failed lookup
    // can be passed straight in.
    if (!c) return {};
    return {[c] { return c->color; }, [c](const Color& v) { c->color = v; }, c};
}

ColorSlot SlotOf(VectorRenderer* c) {
    if (!c) return {};
    return {[c] { return c->color; }, [c](const Color& v) { c->color = v; }, c};
}

ColorSlot SlotOf(ui::Graphic* c) {
    if (!c) return {};
    return {[c] { return c->color; }, [c](const Color& v) { c->color = v; }, c};
}

ColorSlot SlotOf(TextMesh* c) {
    if (!c) return {};
    return {[c] { return c->color; }, [c](const Color& v) { c->color = v; }, c};
}

ColorSlot SlotOf(MeshRenderer* c, bool shared) {
    if (!c) return {};
    MaterialPtr& slot = shared ? c->sharedMaterial : c->material;
    // A renderer without a material gets a new one here, even when the caller only wants to read,
    // so that the slot has a colour to work on.
    if (!slot) slot = std::make_shared<Material>();
    // The slot holds the material itself, not the renderer's field: it keeps the material alive,
    // and a material assigned to the renderer later is not reached by this slot.
    MaterialPtr m = slot;
    return {[m] { return m->color; }, [m](const Color& v) { m->color = v; }, c};
}

ColorSlot SlotOf(LineRenderer* c) {
    if (!c) return {};
    return {[c] { return c->startColor; },
            [c](const Color& v) {
                // Reading takes the start colour only and writing sets both ends, so fading a line
                // with two colours leaves the start colour on both.
                c->startColor = v;
                c->endColor = v;
            },
            c};
}

ColorSlot SlotOf(Camera* c) {
    if (!c) return {};
    return {[c] { return c->backgroundColor; }, [c](const Color& v) { c->backgroundColor = v; }, c};
}

ColorSlot SlotOf(ui::CanvasGroup* c) {
    if (!c) return {};
    // A group has only alpha, so it reads as white with that alpha, and a write ignores red, green
    // and blue.
    return {[c] { return Color(1, 1, 1, c->alpha); }, [c](const Color& v) { c->alpha = v.a; }, c};
}

ColorSlot ColorBearerOf(const SceneObject& o, ColorUse use) {
    // The canvas group is tried only for a fade and the camera only for a colour; both uses then
    // share one list, where the first match wins. On an object with a sprite and a label, only the
    // sprite is coloured.
    if (use == ColorUse::Fade) {
        if (auto* c = o.GetComponent<ui::CanvasGroup>()) return SlotOf(c);
    } else if (auto* c = o.GetComponent<Camera>()) {
        return SlotOf(c);
    }
    if (auto* c = o.GetComponent<SpriteRenderer>()) return SlotOf(c);
    if (auto* c = o.GetComponent<VectorRenderer>()) return SlotOf(c);
    if (auto* c = o.GetComponent<MeshRenderer>()) return SlotOf(c);
    if (auto* c = o.GetComponent<ui::Image>()) return SlotOf(static_cast<ui::Graphic*>(c));
    if (auto* c = o.GetComponent<ui::Label>()) return SlotOf(static_cast<ui::Graphic*>(c));
    if (auto* c = o.GetComponent<ui::Graphic>()) return SlotOf(c);
    if (auto* c = o.GetComponent<TextMesh>()) return SlotOf(c);
    if (auto* c = o.GetComponent<LineRenderer>()) return SlotOf(c);
    return {};
}

ColorSlot Base::ColorBearer() const {
    return ColorBearerOf(sceneObject(), ColorUse::Color);
}

ColorSlot Base::FadeBearer() const {
    return ColorBearerOf(sceneObject(), ColorUse::Fade);
}

// Returns a pointer into the component, so one lookup serves both reading and writing; null when
// the object has neither an image nor a rounded rectangle.
float* Base::FillAmount() const {
    if (auto* image = Find<ui::Image>()) return &image->fillAmount;
    if (auto* bar = Find<ui::RoundedRect>()) return &bar->fillAmount;
    return nullptr;
}

// --- colour ------------------------------------------------------------------------------------

Color Base::GetColor() {
    ColorSlot s = ColorBearer();
    // White is the default when nothing carries a colour, so alpha reads 1 here, while GetFade
    // gives 0 for an object without a bearer.
    return s ? s.get() : Color(1, 1, 1, 1);
}

void Base::SetColor(Color color) {
    if (ColorSlot s = ColorBearer()) s.set(color);
}

void Base::SetColor(Camera* camera, Color color) {
    if (ColorSlot s = SlotOf(camera)) s.set(color);
}

void Base::SetColor(SpriteRenderer* renderer, Color color) {
    if (ColorSlot s = SlotOf(renderer)) s.set(color);
}

void Base::SetColor(ui::Image* image, Color color) {
    if (ColorSlot s = SlotOf(static_cast<ui::Graphic*>(image))) s.set(color);
}

void Base::SetColor(MeshRenderer* renderer, Color color) {
    if (ColorSlot s = SlotOf(renderer)) s.set(color);
}

void Base::SetColor(ui::Label* text, Color color) {
    if (ColorSlot s = SlotOf(static_cast<ui::Graphic*>(text))) s.set(color);
}

void Base::SetColor(TextMesh* text, Color color) {
    if (ColorSlot s = SlotOf(text)) s.set(color);
}

void Base::SetEmissionColor(Color color) {
    if (auto* r = Find<MeshRenderer>()) {
        // A mesh renderer without a material ends the search: nothing is created, unlike in
        // SlotOf, and RendererMaterial is not tried.
        if (r->material) r->material->emissionColor = color;
    } else if (auto* m = Find<RendererMaterial>()) {
        if (m->material) m->material->emissionColor = color;
    }
}

// --- fade --------------------------------------------------------------------------------------

namespace {
float AlphaOf(const ColorSlot& s) {
    return s ? s.get().a : 0.f;
}
void SetAlphaOf(const ColorSlot& s, double fade) {
    // Reads the colour first so that red, green and blue are kept: (0.2, 0.4, 0.6, 1) faded to 0.5
    // becomes (0.2, 0.4, 0.6, 0.5).
    if (s) s.set(s.get().WithAlpha(float(fade)));
}
}  // namespace

float Base::GetFade() {
    return AlphaOf(FadeBearer());
}
float Base::GetFade(SpriteRenderer* renderer) {
    return AlphaOf(SlotOf(renderer));
}
float Base::GetFade(ui::Image* image) {
    return AlphaOf(SlotOf(static_cast<ui::Graphic*>(image)));
}
float Base::GetFade(TextMesh* text) {
    return AlphaOf(SlotOf(text));
}
float Base::GetFade(ui::Label* text) {
    return AlphaOf(SlotOf(static_cast<ui::Graphic*>(text)));
}
float Base::GetFade(MeshRenderer* renderer) {
    return AlphaOf(SlotOf(renderer));
}
float Base::GetFade(ui::CanvasGroup* group) {
    return AlphaOf(SlotOf(group));
}

void Base::SetFade(double fade) {
    SetAlphaOf(FadeBearer(), fade);
}
void Base::SetFade(SpriteRenderer* renderer, double fade) {
    SetAlphaOf(SlotOf(renderer), fade);
}
void Base::SetFade(ui::Image* image, double fade) {
    SetAlphaOf(SlotOf(static_cast<ui::Graphic*>(image)), fade);
}
void Base::SetFade(TextMesh* text, double fade) {
    SetAlphaOf(SlotOf(text), fade);
}
void Base::SetFade(ui::Label* text, double fade) {
    SetAlphaOf(SlotOf(static_cast<ui::Graphic*>(text)), fade);
}
void Base::SetFade(MeshRenderer* renderer, double fade) {
    SetAlphaOf(SlotOf(renderer), fade);
}
void Base::SetFade(ui::CanvasGroup* group, double fade) {
    SetAlphaOf(SlotOf(group), fade);
}

// --- position ----------------------------------------------------------------------------------

Vec3 Base::GetPosition() {
    // The anchored position has two axes, so z comes back as 0 for a layout rectangle;
    // GetPositionZ reads the transform instead.
    if (auto* rect = Find<RectTransform>()) return Vec3(rect->anchoredPosition(), 0.f);
    return transform().localPosition();
}
float Base::GetPositionX() {
    return GetPosition().x;
}
float Base::GetPositionY() {
    return GetPosition().y;
}
float Base::GetPositionZ() {
    return transform().localPosition().z;
}

void Base::SetPosition(Vec3 position) {
    if (auto* rect = Find<RectTransform>())
        rect->anchoredPosition3D = position;
    else
        transform().SetLocalPosition(position);
}
void Base::SetPosition(double x, double y, double z) {
    SetPosition(Vec3(float(x), float(y), float(z)));
}
void Base::SetPosition(double x, double y) {
    SetPosition(Vec2(float(x), float(y)));
}
void Base::SetPosition(Vec2 position) {
    // Moving in the plane keeps the depth: from (0, 0, 5), SetPosition(1, 2) gives (1, 2, 5).
    SetPosition(Vec3(position, GetPositionZ()));
}
void Base::SetPositionX(double x) {
    Vec3 p = GetPosition();
    p.x = float(x);
    // GetPosition gave z as 0 for a layout rectangle, so the transform's z is put back; without
    // this a change of x would also reset the depth.
    p.z = GetPositionZ();
    SetPosition(p);
}
void Base::SetPositionY(double y) {
    Vec3 p = GetPosition();
    p.y = float(y);
    p.z = GetPositionZ();
    SetPosition(p);
}
void Base::SetPositionZ(double z) {
    Vec3 p = GetPosition();
    p.z = float(z);
    SetPosition(p);
}

// --- progress ----------------------------------------------------------------------------------

float Base::GetProgress() {
    float* fill = FillAmount();
    return fill ? *fill : 0.f;
}
void Base::SetProgress(double progress) {
    // The value is stored without clamping, so the caller keeps it between 0 and 1.
    if (float* fill = FillAmount()) *fill = float(progress);
}

// --- rotation ----------------------------------------------------------------------------------

Vec3 Base::GetRotation() {
    return transform().localEulerAngles();
}
float Base::GetRotationX() {
    return GetRotation().x;
}
float Base::GetRotationY() {
    return GetRotation().y;
}
float Base::GetRotationZ() {
    return GetRotation().z;
}
// Only this overload can write world angles; the getters and the single-axis setters work in local
// ones.
void Base::SetRotation(Vec3 angles, bool isWorld) {
    if (isWorld)
        transform().SetEulerAngles(angles);
    else
        transform().SetLocalEulerAngles(angles);
}
void Base::SetRotation(double x, double y, double z) {
    SetRotation(Vec3(float(x), float(y), float(z)), false);
}
void Base::SetRotation(double z) {
    // Sets x and y to 0, while SetRotationZ keeps what it reads: with angles (10, 20, 0),
    // SetRotation(30) writes (0, 0, 30) and SetRotationZ(30) writes (10, 20, 30).
    SetRotation(0.0, 0.0, z);
}
void Base::SetRotationX(double x) {
    Vec3 r = GetRotation();
    r.x = float(x);
    SetRotation(r, false);
}
void Base::SetRotationY(double y) {
    Vec3 r = GetRotation();
    r.y = float(y);
    SetRotation(r, false);
}
void Base::SetRotationZ(double z) {
    Vec3 r = GetRotation();
    r.z = float(z);
    SetRotation(r, false);
}

// --- scale -------------------------------------------------------------------------------------

float Base::GetScale() {
    return GetScaleX();
}
float Base::GetScaleX() {
    return transform().localScale().x;
}
float Base::GetScaleY() {
    return transform().localScale().y;
}
float Base::GetScaleZ() {
    return transform().localScale().z;
}
void Base::SetScale(double scale) {
    SetScale(scale, scale, scale);
}
void Base::SetScale(double x, double y, double z) {
    SetScale(Vec3(float(x), float(y), float(z)));
}
void Base::SetScale(Vec3 scale) {
    transform().SetLocalScale(scale);
}
void Base::SetScaleX(double x) {
    Vec3 s = transform().localScale();
    s.x = float(x);
    SetScale(s);
}
void Base::SetScaleY(double y) {
    Vec3 s = transform().localScale();
    s.y = float(y);
    SetScale(s);
}
void Base::SetScaleZ(double z) {
    Vec3 s = transform().localScale();
    s.z = float(z);
    SetScale(s);
}

// --- flip --------------------------------------------------------------------------------------

bool Base::GetFlipX() {
    auto* r = Find<SpriteRenderer>();
    return r && r->flipX;
}
bool Base::GetFlipY() {
    auto* r = Find<SpriteRenderer>();
    return r && r->flipY;
}
void Base::SetFlipX(bool flip) {
    if (auto* r = Find<SpriteRenderer>()) r->flipX = flip;
}
void Base::SetFlipY(bool flip) {
    if (auto* r = Find<SpriteRenderer>()) r->flipY = flip;
}

// --- canvas ------------------------------------------------------------------------------------

Vec2 CanvasExtensions::WorldToCanvas(const RectTransform& canvas, Vec3 worldPosition,
                                     Camera* camera) {
    if (!camera) camera = Camera::main();
    if (!camera) {
        Log::Error("WorldToCanvas: there is no camera to see the point with");
        // This value also stands for the canvas's centre, so the logged error is what marks the
        // case.
        return Vec2(0.f);
    }
    const Vec3 v = camera->WorldToViewportPoint(worldPosition);
    const Vec2 size = canvas.rect().size();
    // Viewport coordinates of 0 to 1 are stretched to the canvas size, then half the size is taken
    // off to measure from the centre: on an 800 by 600 canvas, (0.75, 0.5) becomes (600 - 400, 300
    // - 300), which is (200, 0).
    return {v.x * size.x - size.x / 2, v.y * size.y - size.y / 2};
}

Vec2 CanvasExtensions::WorldToCanvas(ui::Canvas& canvas, Vec3 worldPosition, Camera* camera) {
    return WorldToCanvas(canvas.rectTransform(), worldPosition, camera);
}

}  // namespace hc::game
