#include "ui/widgets/GuestEventView.h"

#include "core/stream/StreamerEventController.h"
#include "ui/UIController.h"

void GuestEventView::Update() {
    StreamerEventController* event = StreamerEventController::instance;
    const bool running = event != nullptr && event->isEventActive();
    // The offer lives in the guest's window: when the window makes way (the rating game), so does it.
    if (offerButton)
        offerButton->SetActive(event != nullptr && !running && event->IsButtonOnScreen() &&
                               event->IsWindowShown());
    if (timerPanel) timerPanel->SetActive(running);
    // The controller writes the time on every half tick, its colon blinking.
    if (running && timerLabel)
        timerLabel->SetText(!event->TimeText().empty()
                                ? event->TimeText()
                                : StreamerEventController::GetStringTime(event->EventTimeLeft(), ":"));
}

void GuestEventView::OnOfferClick() {
    if (UIController* ui = UIController::instance) (void)ui->OpenEventPopup();
}
