#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/helpers/SlicedProgressBar.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Transform.h"
#include "engine/VideoPlayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Controllers {
class StreamController;
}

// The small screen of a recording: the streamed game's clip, the time left and a progress bar. It grows in
// when a recording shows, shrinks away when another screen covers it, and flies out turning when the
// recording is done. The stream controller drives it; it keeps no game state.
class StreamPanel : public engine::Component {
  public:
    engine::Ref<engine::Transform> streamPanel;
    engine::Ref<engine::Transform> streamPanelDefaultPosition;
    engine::Ref<engine::Transform> streamPanelTargetPosition;
    engine::Ref<engine::GameObject> doneIcon;
    engine::Ref<engine::ui::Image> increaseFX;
    engine::Ref<engine::ui::Text> timer;
    engine::Ref<Kestrova::Windows::Tools::SlicedProgressBar> progressBar;
    engine::Ref<engine::Transform> progressBarHandler;
    engine::Ref<engine::VideoPlayer> videoPlayer;
    float normalSpeed = 1.0f;
    bool isPanelActive = true;

    TAPCAST_FIELDS(StreamPanel, engine::Component, streamPanel, streamPanelDefaultPosition,
                   streamPanelTargetPosition, doneIcon, increaseFX, timer, progressBar, progressBarHandler,
                   videoPlayer, normalSpeed)

    engine::Transform* ProgressBarHandler() const { return progressBarHandler.get(); }

    // Subscribes, keeps the controller and makes the increase mark transparent.
    void Init(Controllers::StreamController* controller);
    void ShowDefault(bool isForce);
    void ShowProgress();
    void ShowAwaitingPublication();
    void RefreshProgress();
    int GetTargetTime() const;
    int GetCurrentTime() const;
    int GetTimeLeft() const;
    // "hh:mm:ss" with this divider (never negative; the hours are the span's whole hours).
    static std::string GetStringTime(int seconds, const std::string& divider = ":");
    void SetStreamPanelActive(bool active, bool isForce);
    void ShowDoneAnimation(std::function<void()> onCompleted);
    // A counted tap landed: the panel punches its scale and flashes its increase mark.
    void ScaleUpStreamPanel();
    void ShowIncreaseFX();
    void StartVideo();
    // The scene is being left: the panel leaves its events.
    void Destroy();

    void Subscribe();
    void Unsubscribe();
    void OnDestroy() override;

  private:
    void OnSmoothIntensionChanged(float value);
    void ScaleUp();
    void WhenPrepared(std::function<void()> then);
    engine::Transform* Panel() const;

    engine::Ref<Controllers::StreamController> streamController;
    engine::Event<engine::VideoPlayer&>::Token prepareToken_ = 0;
    engine::Ref<engine::VideoPlayer> preparingPlayer_;
    std::vector<std::function<void()>> onPrepared_;
    bool subscribed_ = false;
};
