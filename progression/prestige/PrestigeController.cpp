/*
 * Keeps the main screen's prestige button in step with the player's progress and sets up two scene
 * components once, at their Start. Init and the custom tick both go through CheckButton, which
 * asks PrestigeLadder and passes the answer to ShowButton. Subscribe also listens to the saved
 * prestige record, so a change of step starts the block timer.
 */
#include "progression/prestige/PrestigeController.h"

#include "core/Metronome.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Format.h"
#include "progression/prestige/PrestigeLadder.h"

void PrestigeController::Init() {
    BaseController::Init();
    if (isEnable) {
        CheckButton();
    } else {
        ShowButton(false);
    }
}

void PrestigeController::Subscribe() {
    if (!isEnable) return;
    Metronome::CustomTactPassedEvent.Add(this, &PrestigeController::CheckButton);
    // A set source_ means the handler is already added, so a second Subscribe adds no duplicate.
    // Without progress data it stays null and a later Subscribe tries again.
    if (source_ == nullptr) {
        if (auto* progressData = PlayerData::ProgressWrapper()) {
            source_ = &progressData->Prestige();
            token_ =
                source_->OnPrestigeChangedEvent.Add([this](int level) { OnPrestigeChangedHandler(level); });
        }
    }
}

void PrestigeController::UnSubscribe() {
    Metronome::CustomTactPassedEvent.Remove(this, &PrestigeController::CheckButton);
    auto* progressData = PlayerData::ProgressWrapper();
    // The token belongs to the record it was taken from. If the progress now holds another record,
    // the old pointer is dropped without being dereferenced.
    if (source_ != nullptr && progressData != nullptr && source_ == &progressData->Prestige()) {
        source_->OnPrestigeChangedEvent.Remove(token_);
    }
    source_ = nullptr;
}

void PrestigeController::CheckButton() {
    ShowButton(PrestigeLadder::IsButtonShown());
}

void PrestigeController::ShowButton(bool shown) {
    // Stored before the button test, so isButtonShown answers even when no button is assigned.
    buttonShown_ = shown;
    if (!button) return;
    button->gameObject()->SetActive(shown);
    button->SetActive(shown);
}

void PrestigeController::OnPrestigeChangedHandler(int /*level*/) {
    if (auto* progressData = PlayerData::ProgressWrapper())
        progressData->Prestige().StartPrestigeBlockTimer();
}

void PrestigeOnScene::Start() {
    auto* progressData = PlayerData::ProgressWrapper();
    // Without progress data the player counts as being on step 1, so entry 1 is shown.
    const int current = progressData ? progressData->PrestigeIndex() : 1;
    for (std::size_t i = 0; i < prestigeOnScene.size(); ++i) {
        if (prestigeOnScene[i]) prestigeOnScene[i]->SetActive(static_cast<int>(i) == current);
    }
}

void UIMultipicator::Start() {
    auto* progressData = PlayerData::ProgressWrapper();
    const bool shown = progressData != nullptr && progressData->PrestigeIndex() > 1;
    gameObject()->SetActive(shown);
    if (!shown || !label) return;
    label->text = engine::FormatOrKeep(Kestrova::Localization::Localizator::localized("multiplicator"),
                                       {progressData->Prestige().GetCurrentPrestigeMultiply()});
}
