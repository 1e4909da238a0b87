#include "ui/widgets/GuestEventView.h"

#include "core/stream/StreamerEventController.h"
#include "ui/UIController.h"

void GuestEventView::Update() {
    StreamerEventController* event = StreamerEventController::instance;
    const bool running = event != nullptr && event->isEventActive();
    // The offer lives with the guest's window: when the window makes way (the rating game), so does it.
    if (offerButton)
        offerButton->SetActive(event != nullptr && !running && event->IsButtonOnScreen() &&
                               event->IsWindowShown());
}

void GuestEventView::OnOfferClick() {
    if (UIController* ui = UIController::instance) (void)ui->OpenEventPopup();
}
