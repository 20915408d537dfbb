// The common base of the game's components: show and hide, pause and resume (with everything
// below), re-parenting, sprites, sizes, and the body, trail and renderer switches, all without
// the caller knowing which engine components the object carries. Entity is the base of things
// that live inside a level or a room.
//
// Subclasses that add behaviour to the enable or disable hook call Node's first:
//     void OnEnable() override { Node::OnEnable(); ... }
#pragma once

#include <memory>
#include <string>

#include "game/framework/Tweener.h"

namespace hc::game {

class Node : public Tweener {
public:
    bool isPaused = false;

    virtual void Activate();
    virtual void Deactivate();
    virtual void SetField(double value);
    virtual float GetField();
    virtual void SetRenderTexture(RenderTexturePtr texture);
    virtual void ShowInHierarchy();
    virtual void HideInHierarchy();
    bool hiddenInHierarchy() const { return hiddenInHierarchy_; }
    virtual void SetMaterial(MaterialPtr material);
    virtual void SetMesh(MeshPtr mesh);
    virtual Node* GetParent();
    // Null parent: the scene root. position true keeps the world placement, false the local one.
    virtual void SetParent(Node* parent, bool position);
    virtual void SetLayer(int layer);
    // Ignores null and the "white-square" placeholder; an image in simple mode takes the
    // sprite's native size.
    virtual void SetSprite(std::shared_ptr<Sprite> sprite);
    virtual void SetSprite(const std::string& path);
    virtual void SetTexture(Texture texture);
    virtual void SetTexture(const std::string& path);
    virtual std::string GetName();
    virtual void SetName(const std::string& name);
    virtual void Pause();
    virtual void Resume();

    // Bodies: the 3-D body first, the 2-D one where the 3-D one is missing; nothing without.
    virtual Vec3 GetVelocity();
    virtual float GetVelocityX();
    virtual float GetVelocityY();
    virtual float GetVelocityZ();
    virtual void SetVelocity(Vec3 velocity);
    virtual void SetVelocity(double x, double y, double z);
    virtual void SetVelocity(double x, double y);
    virtual void SetVelocityX(double x);
    virtual void SetVelocityY(double y);
    virtual void SetVelocityZ(double z);
    virtual Vec3 GetAngularVelocity();
    virtual float GetAngularVelocityX();
    virtual float GetAngularVelocityY();
    virtual float GetAngularVelocityZ();
    virtual void SetAngularVelocity(Vec3 velocity);
    virtual void SetAngularVelocity(float velocity);
    virtual void SetAngularVelocity(double x, double y, double z);
    virtual void SetAngularVelocity(double x, double y);
    virtual void SetAngularVelocityX(double x);
    virtual void SetAngularVelocityY(double y);
    virtual void SetAngularVelocityZ(double z);
    virtual void SetForce(double x, double y, double z);
    virtual void SetExplosionForce(Vec3 position, double radius, double power);
    virtual void SetTorque(double x, double y, double z);
    virtual RigidbodyType2D GetBodyType();
    virtual void SetBodyType(RigidbodyType2D type);
    virtual bool GetGravity();
    virtual void SetGravity(bool gravity);
    virtual float GetGravityScale();
    virtual void SetGravityScale(double scale);
    virtual bool GetKinematic();
    virtual void SetKinematic(bool kinematic);
    virtual bool GetSimulate();
    virtual void SetSimulate(bool simulate);
    virtual void DisableSimulations();
    virtual void EnableSimulations();
    virtual void ResetVelocity();
    virtual void EnableShadow();
    virtual void DisableShadow();

    // Sizes.
    virtual Vec3 GetSize();
    virtual float GetWidth();
    virtual float GetHeight();
    virtual float GetWidthScaled();
    virtual float GetHeightScaled();
    virtual void SetSize(double width, double height);
    virtual void SetWidth(double width);
    virtual void SetHeight(double height);

    virtual void EnableTrail(bool clear);
    virtual void DisableTrail();
    virtual void ClearTrail();
    virtual void SetVisible(bool visible);

protected:
    // Enabled: not paused any more (tweens stay as they are). Disabled: every listed animation
    // ends without completing.
    void OnEnable() override;
    void OnDisable() override;

    // The renderer that draws the object (world renderers first, then on-screen graphics).
    Component* MainRenderer() const;

private:
    bool hiddenInHierarchy_ = false;
};

}  // namespace hc::game
