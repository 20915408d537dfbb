#include "game/screens/BtnStoryLevel.h"

namespace hc::game {

void BtnStoryLevel::OnStart() {
    StartRoutine(Play());
}

Routine BtnStoryLevel::Play() {
    co_await Wait(timePlayText);
    ShowFull();
}

void BtnStoryLevel::HandleClickBtnSkip() {
    ShowFull();
}

void BtnStoryLevel::ShowFull() {
    if (btnSkip) btnSkip->SetActive(false);
    if (text) text->SetActive(false);
    if (btnActive) btnActive->SetActive(true);
    if (textFull) textFull->SetActive(true);
}

}  // namespace hc::game
