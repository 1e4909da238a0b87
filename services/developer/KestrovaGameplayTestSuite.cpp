#include "services/developer/KestrovaGameplayTestSuite.h"

#if defined(TAPCAST_DEVELOPER_BUILD)

#include <algorithm>

#include "engine/Debug.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/ui/ImmediatePanel.h"
#include "services/FPSCounter.h"

namespace Kestrova::TestingGameplay {

namespace Tools {

GameplayTestSuiteConsole::GameplayTestSuiteConsole() {
    handler_ = engine::Debug::AddHandler([this](std::string_view message, engine::LogType type) {
        OnHandlerLog(std::string(message), {},
                     type == engine::LogType::Error     ? LogLevel::Error
                     : type == engine::LogType::Warning ? LogLevel::Warning
                                                        : LogLevel::Log);
    });
    subscribed_ = true;
}

void GameplayTestSuiteConsole::Dispose() {
    if (subscribed_) engine::Debug::RemoveHandler(handler_);
    subscribed_ = false;
}

void GameplayTestSuiteConsole::OnHandlerLog(const std::string& message, const std::string& stackTrace,
                                            LogLevel type) {
    messages_.push_back(LogMessage{message, stackTrace, type});
    while (messages_.size() > kMaxMessages) messages_.pop_front();
    OnNewLogReceived.Invoke(messages_.back());
}

std::string GameplayTestSuiteConsole::CopyLogsToClipboard() const {
    std::string text;
    for (const LogMessage& m : messages_) text += m.Message + " " + m.StackTrace;
    return text;
}

void ShakeDetector::Init() {
    shakeDetectionThreshold *= shakeDetectionThreshold;
    lowPassFilterFactor_ = accelerometerUpdateInterval / lowPassKernelWidthInSeconds;
    lowPassValue_ = acceleration();
}

void ShakeDetector::Refresh() {
    const engine::Vector3 a = acceleration();
    const float t = std::clamp(lowPassFilterFactor_, 0.0f, 1.0f);
    lowPassValue_ = engine::Vector3{lowPassValue_.x + (a.x - lowPassValue_.x) * t,
                                    lowPassValue_.y + (a.y - lowPassValue_.y) * t,
                                    lowPassValue_.z + (a.z - lowPassValue_.z) * t};
    const engine::Vector3 d{a.x - lowPassValue_.x, a.y - lowPassValue_.y, a.z - lowPassValue_.z};
    if (d.x * d.x + d.y * d.y + d.z * d.z >= shakeDetectionThreshold) OnShaked.Invoke();
}

}  // namespace Tools

KestrovaGameplayTestSuite* KestrovaGameplayTestSuite::Instance() {
    if (instance_ == nullptr)
        engine::Debug::LogWarning("KestrovaGameplayTestSuite: plugin isn't initialized.");
    return instance_;
}

void KestrovaGameplayTestSuite::Start() {
    instance_ = this;
    shakeDetector_.Init();
    shakeDetector_.OnShaked.Add([this] { ShowPopup(); });
    console_ = std::make_unique<Tools::GameplayTestSuiteConsole>();
    console_->OnNewLogReceived.Add([this](const Tools::LogMessage& m) { OnNewLogNotification(m); });
    drawer_ = engine::ui::ImmediatePanel::AddDrawer([this] { Draw(); });
    drawing_ = true;
}

void KestrovaGameplayTestSuite::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Space)) {
        ShowPopup();
        OnOpenedTestPopupEvent.Invoke();
    }
    shakeDetector_.Refresh();
    OnUpdateEvent.Invoke();
}

void KestrovaGameplayTestSuite::OnDestroy() {
    shakeDetector_.OnShaked.Clear();
    if (console_) console_->Dispose();
    if (counterActive_) OnUpdateEvent.Remove(fpsToken_);
    if (drawing_) engine::ui::ImmediatePanel::RemoveDrawer(drawer_);
    drawing_ = false;
    if (instance_ == this) instance_ = nullptr;
}

void KestrovaGameplayTestSuite::AddButton(const std::string& tabName, const std::string& buttonName,
                                          std::function<void()> buttonCallback) {
    ButtonInfo info{tabName, buttonName, std::move(buttonCallback)};
    for (TabButtonInfo& tab : tabButtons_) {
        if (tab.Name == tabName) {
            tab.TestButtonsByTab.push_back(std::move(info));
            return;
        }
    }
    tabButtons_.push_back(TabButtonInfo{tabName, {std::move(info)}});
}

void KestrovaGameplayTestSuite::ShowPopup() {
    if (!inited_) {
        shownTabs_ = tabButtons_;
        inited_ = true;
    }
    open_ = true;
}

void KestrovaGameplayTestSuite::ClosePopup() {
    open_ = false;
    OnClosedTestPopupEvent.Invoke();
}

void KestrovaGameplayTestSuite::OnSwitchFPSHandler() {
    counterActive_ = !counterActive_;
    if (counterActive_) {
        fpsToken_ = OnUpdateEvent.Add([this] { UpdateFPS(); });
    } else {
        OnUpdateEvent.Remove(fpsToken_);
        fpsText_.clear();
    }
}

void KestrovaGameplayTestSuite::UpdateFPS() {
    deltaTime_ = FPSCounter::Smooth(deltaTime_, engine::Time::unscaledDeltaTime());
    fpsText_ = FPSCounter::Label(deltaTime_);
}

void KestrovaGameplayTestSuite::OnNewLogNotification(const Tools::LogMessage& logMessage) {
    using Tools::LogLevel;
    if (!notification_ && (logMessage.Type == LogLevel::Error || logMessage.Type == LogLevel::Assert ||
                           logMessage.Type == LogLevel::Exception))
        notification_ = true;
}

void KestrovaGameplayTestSuite::Draw() {
    using engine::ui::ImmediatePanel;
    if (counterActive_) {
        ImmediatePanel::Window(
            1010112, engine::Rect{8, 8, 120, 28}, [this](int) { ImmediatePanel::Label(fpsText_); }, "");
    }
    if (!open_) return;
    ImmediatePanel::Window(
        1010113, engine::Rect{16, 40, 328, 560},
        [this](int) {
            ImmediatePanel::BeginHorizontal();
            if (ImmediatePanel::Button("Buttons")) showConsole_ = false;
            if (ImmediatePanel::Button(notification_ ? "Console (!)" : "Console")) {
                showConsole_ = true;
                notification_ = false;
            }
            if (ImmediatePanel::Button("FPS")) OnSwitchFPSHandler();
            if (ImmediatePanel::Button("Close")) ClosePopup();
            ImmediatePanel::EndHorizontal();
            if (showConsole_) {
                for (const Tools::LogMessage& m : console_->LogMessages()) {
                    ImmediatePanel::SetContentColor(
                        m.Type == Tools::LogLevel::Warning ? engine::Color{1, 235.0f / 255, 4.0f / 255, 1}
                        : m.Type == Tools::LogLevel::Log   ? engine::Color{1, 1, 1, 1}
                                                           : engine::Color{1, 0, 0, 1});
                    ImmediatePanel::Label(m.Message);
                }
                ImmediatePanel::SetContentColor(engine::Color{1, 1, 1, 1});
                if (ImmediatePanel::Button("Clear")) console_->ClearLogs();
                return;
            }
            ImmediatePanel::BeginHorizontal();
            for (std::size_t i = 0; i < shownTabs_.size(); ++i)
                if (ImmediatePanel::Button(shownTabs_[i].Name)) currentTab_ = i;
            ImmediatePanel::EndHorizontal();
            if (currentTab_ < shownTabs_.size())
                for (const ButtonInfo& b : shownTabs_[currentTab_].TestButtonsByTab)
                    if (ImmediatePanel::Button(b.TitleText) && b.ButtonCallback) b.ButtonCallback();
        },
        "Test suite");
}

}  // namespace Kestrova::TestingGameplay

#endif
