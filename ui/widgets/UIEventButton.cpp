#include "ui/widgets/UIEventButton.h"

#include "data/config/Keys.h"
#include "data/config/MyTimer.h"
#include "ui/UIController.h"

void UIEventButton::OnButtonClick() {
    // The running event keeps its timer under this key; while it is there, there is nothing to offer.
    if (MyTimer::HasCustomeTimer(Keys::EventInProgressKey)) return;
    if (UIController* ui = UIController::instance) (void)ui->OpenEventPopup();
}
