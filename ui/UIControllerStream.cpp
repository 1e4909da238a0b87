// The main screen's doors to the stream popups, the rating game's results and the guest-streamer event.
#include "core/StreamController.h"
#include "ui/UIController.h"
#include "ui/popups/RateGamePopups.h"
#include "ui/popups/StreamPopups.h"
#include "ui/popups/UIPopupController.h"

namespace {

// The popup of that type, set up by `setup` only when it was shown.
template <typename Popup, typename Setup>
engine::Component* ShowAndSetup(UIController& ui, PopupType type, Setup setup) {
    engine::Component* shown = ui.ShowPopup(static_cast<int32_t>(type));
    // A refused popup is null, and dynamic_cast of null is null, so setup is skipped without a
    // separate check. A popup of another class is skipped too but still returned. Setup runs after
    // ShowPopup, so the popup cannot rely on these values while it is being shown.
    if (auto* popup = dynamic_cast<Popup*>(shown)) setup(*popup);
    return shown;
}

}  // namespace

engine::Component* UIController::OpenChooseGamePopup(Controllers::StreamController* streamController) {
    // Capturing by reference works here because ShowAndSetup calls the lambda before it returns
    // and does not keep it. The openers below depend on the same thing.
    return ShowAndSetup<ChooseGamePopup>(*this, PopupType::ChooseGamePopup,
                                         [&](ChooseGamePopup& p) { p.Setup(streamController); });
}

engine::Component* UIController::OpenSkipStreamPopup(Controllers::StreamController* streamController) {
    return ShowAndSetup<SkipStreamPopup>(*this, PopupType::SkipStreamPopup,
                                         [&](SkipStreamPopup& p) { p.Setup(streamController); });
}

engine::Component* UIController::OpenStreamRewardPopup(Controllers::StreamController* streamController) {
    return ShowAndSetup<StreamRewardPopup>(*this, PopupType::StreamRewardPopup,
                                           [&](StreamRewardPopup& p) { p.Setup(streamController); });
}

// The controller pointer goes to Setup as it came, with no null check on the way.
engine::Component* UIController::OpenReadyToPublishStreamPopup(
    Controllers::StreamController* streamController) {
    return ShowAndSetup<ReadyToPublishStreamPopup>(
        *this, PopupType::ReadyToPublishStreamPopup,
        [&](ReadyToPublishStreamPopup& p) { p.Setup(streamController); });
}

void UIController::CloseSkipStreamPopup(std::function<void()> onClosed) {
    UIPopupController::CloseByType(PopupType::SkipStreamPopup, std::move(onClosed));
}

// Takes the number of right answers first and the total second; the reward popup takes the same
// pair.
engine::Component* UIController::OpenRateGameWinPopup(int correct, int all) {
    return ShowAndSetup<RateGameWinPopup>(*this, PopupType::RateGameWin,
                                          [&](RateGameWinPopup& p) { p.Setup(correct, all); });
}

engine::Component* UIController::OpenRateGameRewardPopup(int correct, int all) {
    return ShowAndSetup<RateGameRewardPopup>(*this, PopupType::RateGameReward,
                                             [&](RateGameRewardPopup& p) { p.Setup(correct, all); });
}

// The first number counts wrong answers here, unlike the win and reward openers. With 3 right out
// of 5, those two get (3, 5) and this one gets (2, 5).
engine::Component* UIController::OpenRateGameLosePopup(int incorrect, int all) {
    return ShowAndSetup<RateGameLosePopup>(*this, PopupType::RateGameLose,
                                           [&](RateGameLosePopup& p) { p.Setup(incorrect, all); });
}

// Closes the popup that OpenEventPopup shows; onFinish is handed on with the close request.
void UIController::CloseEventPopup(std::function<void()> onFinish) {
    UIPopupController::CloseByType(PopupType::Event, std::move(onFinish));
}
