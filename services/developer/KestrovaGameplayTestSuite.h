#pragma once

// The gameplay test suite exists only in developer builds: it shows every log line and runs whatever
// buttons code registers.
#if defined(TAPCAST_DEVELOPER_BUILD)

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/developer/GameplayTestSuiteConsole.h"
#include "services/developer/GameplayTestSuitePopup.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ReflectComponent.h"

namespace Kestrova::TestingGameplay {

// The overlay: tabs of registered test buttons, the log and a frame-rate display. The space key or a
// shake opens it.
class KestrovaGameplayTestSuite : public engine::Component {
  public:
    static inline engine::Event<> OnUpdateEvent;
    static inline engine::Event<> OnOpenedTestPopupEvent;
    static inline engine::Event<> OnClosedTestPopupEvent;
    engine::Ref<UI::GameplayTestSuitePopup> buttonsPopup;
    engine::Ref<engine::ui::Text> fpsText;
    engine::Ref<engine::GameObject> notificationImage;
    TAPCAST_FIELDS(KestrovaGameplayTestSuite, engine::Component, buttonsPopup, fpsText, notificationImage)

    // The live suite; logs a warning and answers null when none has started.
    static KestrovaGameplayTestSuite* Instance();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void AddButton(const std::string& tabName, const std::string& buttonName,
                   std::function<void()> buttonCallback);
    void ShowPopup();
    void ClosePopup();
    void OnSwitchFPSHandler();
    void UpdateFPS();
    void OnNewLogNotification(const Tools::LogMessage& logMessage);
    // The popup's own close.
    void OnClosedPopupEventHandler();

    const std::vector<TabButtonInfo>& tabButtons() const { return tabButtons_; }
    bool isOpen() const;
    bool notificationShown() const { return notificationImage && notificationImage->activeSelf(); }
    bool counterActive() const { return counterActive_; }
    Tools::GameplayTestSuiteConsole* console() { return console_.get(); }
    Tools::ShakeDetector& shakeDetector() { return shakeDetector_; }

  private:
    static inline KestrovaGameplayTestSuite* instance_ = nullptr;
    std::vector<TabButtonInfo> tabButtons_;
    bool counterActive_ = false;
    float deltaTime_ = 0.0f;
    engine::Event<>::Token fpsToken_ = 0;
    Tools::ShakeDetector shakeDetector_;
    std::unique_ptr<Tools::GameplayTestSuiteConsole> console_;
};

}  // namespace Kestrova::TestingGameplay

#endif
