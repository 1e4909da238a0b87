#include "core/ParameterController.h"

#include "core/Metronome.h"
#include "core/StreamController.h"
#include "data/Constants.h"
#include "progression/UILocationElement.h"
#include "ui/UIController.h"

void ParameterController::Init() {
    BaseController::Init();
    SetEnabled(true);
}

void ParameterController::Subscribe() {
    Metronome::TactPassedEvent.Add(this, &ParameterController::OnTimer);
    UILocationElement::OnChangeLocationEvent.Add(this, &ParameterController::OnChangeLocationHandler);
    if (StreamController::instance == nullptr && !tapHooked_) {
        UIController::OnClickEvent.Add(this, &ParameterController::OnClickHandler);
        tapHooked_ = true;
    }
}

void ParameterController::UnSubscribe() {
    Metronome::TactPassedEvent.Remove(this, &ParameterController::OnTimer);
    UILocationElement::OnChangeLocationEvent.Remove(this, &ParameterController::OnChangeLocationHandler);
    if (tapHooked_) {
        UIController::OnClickEvent.Remove(this, &ParameterController::OnClickHandler);
        tapHooked_ = false;
    }
}

double ParameterController::GetCurrencySoftPerSecond() const { return 0.0; }

float ParameterController::GetViewersPerSecond() const { return Data::Constants::ViewersPerSecond(); }

float ParameterController::GetSubscribersPerSecond() const { return Data::Constants::SubscribersPerSecond(); }

void ParameterController::OnTimer() {
    if (UIController* ui = UIController::instance) {
        if (ui->isconferenceopened || ui->isDressingRoomActive) return;
    }
    PayIncome();
}

void ParameterController::OnClickHandler() { PayIncome(); }

void ParameterController::OnChangeLocationHandler(int oldLocationIndex, int newLocationIndex) {
    (void)oldLocationIndex;
    (void)newLocationIndex;
}

void ParameterController::PayIncome() {}
