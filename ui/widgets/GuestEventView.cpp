#include "ui/widgets/GuestEventView.h"

#include "core/stream/StreamerEventController.h"
#include "ui/UIController.h"
#include "ui/popups/PopupType.h"

void GuestEventView::Update() {
    StreamerEventController* event = StreamerEventController::instance;
    const bool running = event != nullptr && event->isEventActive();
    if (offerButton) offerButton->SetActive(event != nullptr && !running && event->IsButtonOnScreen());
    if (timerPanel) timerPanel->SetActive(running);
    if (running && timerLabel)
        timerLabel->SetText(StreamerEventController::GetStringTime(event->EventTimeLeft(), ":"));
}

void GuestEventView::OnOfferClick() {
    if (UIController* ui = UIController::instance)
        (void)ui->ShowPopup(static_cast<int32_t>(PopupType::Event));
}
