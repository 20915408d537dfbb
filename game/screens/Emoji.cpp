#include "game/screens/Emoji.h"

#include "game/screens/Win.h"

namespace hc::game {

void Emoji::OnStart() {
    Ref<Emoji> self(this);
    pointerDown.AddListener([self]() {
        if (self) self->OnEmojiClick();
    });
}

void Emoji::OnEnable() {
    Node::OnEnable();
    StopTweens(false, false);
}

void Emoji::OnEmojiClick() {
    if (winScreen) winScreen->OnEmojiClicked(*this);
    const Vec3 at = GetPosition();
    Sequence(Move(kSettleSeconds, 0, at.y, at.z));
    Sequence(Scale(kSettleSeconds, kPressedScale));
}

}  // namespace hc::game
