/*
 * Turns clock ticks and taps into income. Subscribe hooks the metronome's tick, the location
 * change and the tap; ticks and taps both end in PayIncome, but only ticks add viewers and
 * subscribers. A location change writes the new location to the save and has the income
 * recalculated. The handlers fetch the save wrappers anew on each call and do nothing if one they
 * need is null.
 */
#include "core/ParameterController.h"

#include "core/Metronome.h"
#include "data/config/Constants.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "ui/widgets/UILocationElement.h"
#include "ui/UIController.h"

void ParameterController::Init() {
    BaseController::Init();
    SetEnabled(true);
}

void ParameterController::Subscribe() {
    Metronome::TactPassedEvent.Add(this, &ParameterController::OnTimer);
    UILocationElement::OnChangeLocationEvent.Add(this, &ParameterController::OnChangeLocationHandler);
    // Taps pay in every scene, whatever the order the stream controller and this one start in: which of the
    // two happened to initialise first used to decide it, and a template reordered by hand lost tap income.
    if (!tapHooked_) {
        UIController::OnClickEvent.Add(this, &ParameterController::OnClickHandler);
        tapHooked_ = true;
    }
}

void ParameterController::UnSubscribe() {
    Metronome::TactPassedEvent.Remove(this, &ParameterController::OnTimer);
    UILocationElement::OnChangeLocationEvent.Remove(this, &ParameterController::OnChangeLocationHandler);
    // The flag pairs each removal with an earlier add, so a repeated call leaves the tap event
    // alone.
    if (tapHooked_) {
        UIController::OnClickEvent.Remove(this, &ParameterController::OnClickHandler);
        tapHooked_ = false;
    }
}

double ParameterController::GetCurrencySoftPerSecond() const {
    auto* resources = PlayerData::ResourcesWrapper();
    // Reads as zero income while there is no resources wrapper.
    return resources ? resources->Economics().CurrentActiveIncome() : 0.0;
}

float ParameterController::GetViewersPerSecond() const {
    return Data::Constants::ViewersPerSecond();
}

float ParameterController::GetSubscribersPerSecond() const {
    return Data::Constants::SubscribersPerSecond();
}

void ParameterController::OnTimer() {
    auto* progressData = PlayerData::ProgressWrapper();
    if (progressData == nullptr || progressData->IsSelectCharacterActive()) return;
    if (UIController* ui = UIController::instance) {
        // An open conference or dressing room stops the whole tick, audience included;
        // OnClickHandler has no such check, so taps still pay then.
        if (ui->isconferenceopened || ui->isDressingRoomActive) return;
    }
    PayIncome();
    progressData->AddAudienceCount(Data::AudienceType::Viewers, Data::Constants::ViewersPerSecond(), true);
    progressData->AddAudienceCount(Data::AudienceType::Subscribers, Data::Constants::SubscribersPerSecond(),
                                   true);
}

void ParameterController::OnClickHandler() {
    auto* progressData = PlayerData::ProgressWrapper();
    if (progressData == nullptr || progressData->IsSelectCharacterActive()) return;
    PayIncome();
}

void ParameterController::OnChangeLocationHandler(int oldLocationIndex, int newLocationIndex) {
    (void)oldLocationIndex;
    auto* progressData = PlayerData::ProgressWrapper();
    auto* resources = PlayerData::ResourcesWrapper();
    if (progressData == nullptr || resources == nullptr) return;
    // The location goes first, so the recalculation runs with the new one already in place.
    progressData->Location(newLocationIndex);
    resources->Economics().RecalculateIncome();
}

void ParameterController::PayIncome() {
    auto* progressData = PlayerData::ProgressWrapper();
    auto* resources = PlayerData::ResourcesWrapper();
    // Both wrappers are checked before anything is paid, so currency is not added without the
    // matching level progress.
    if (progressData == nullptr || resources == nullptr) return;
    // Read once, so both sides get the same amount: an income of 50 adds 50 soft currency and 50
    // level progress.
    const double income = resources->Economics().CurrentActiveIncome();
    (void)resources->AddCurrency(Data::CurrencyType::Soft, income);
    progressData->AddLevelProgress(income);
}
