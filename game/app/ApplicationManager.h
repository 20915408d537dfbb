// The play scenes' application-level manager: keeps the frame-rate target when a scene is
// started on its own, and carries out the review requests the level view makes after every
// fifth level.
//
// On the desktop there is no store's review dialog: a review request offers the game's own
// rating popup instead, at most once per run, and never again once the player has pressed
// "Rate now" (stored under "IsRateClicked"). The manager lives for the whole run, so the once
// per run holds across scene loads.
#pragma once

#include "engine/routine/Routine.h"
#include "game/framework/Singleton.h"

namespace hc::game {

class ApplicationManager : public Singleton<ApplicationManager> {
public:
    // Whether the rating popup was offered by a review request in this run.
    bool reviewOffered = false;

    void CreateReviewManager() {}
    void AndroidRequestReview();

protected:
    void OnCreate() override;

private:
    Routine RequestReviewInfo();
};

}  // namespace hc::game
