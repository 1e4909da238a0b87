/*
 * Runs the developer overlay: it collects log lines, watches for the space key or a shake, and
 * opens a popup of registered test buttons. Start builds the console and connects the events;
 * Update polls the key and the shake detector, then raises OnUpdateEvent, which drives the
 * frame-rate text while that is on. Log lines go from the engine's debug handler into a bounded
 * queue and on to listeners. The popup is handed callbacks into the suite and a bare pointer to
 * its console, so both must outlive its use of them.
 */
#include "services/developer/KestrovaGameplayTestSuite.h"

#if defined(TAPCAST_DEVELOPER_BUILD)

#include <algorithm>

#include "engine/Clipboard.h"
#include "engine/Debug.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "services/FPSCounter.h"

namespace Kestrova::TestingGameplay {

namespace Tools {

GameplayTestSuiteConsole::GameplayTestSuiteConsole() {
    // Any type but error and warning is stored as a plain line, and the stack trace is empty on
    // this path. The handler captures this, so it must be removed before the console is freed.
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
    // Listeners get a reference into the queue; one that keeps the line needs a copy, since
    // trimming drops it later.
    OnNewLogReceived.Invoke(messages_.back());
}

std::string GameplayTestSuiteConsole::CopyLogsToClipboard() const {
    std::string text;
    for (const LogMessage& m : messages_) text += m.Message + " " + m.StackTrace;
    engine::Clipboard::SetText(text);
    return text;
}

void ShakeDetector::Init() {
    // Squared in place so that Refresh can compare squared lengths without a root: 2 becomes 4. A
    // second Init would square it again, so run it once per detector.
    shakeDetectionThreshold *= shakeDetectionThreshold;
    lowPassFilterFactor = accelerometerUpdateInterval / lowPassKernelWidthInSeconds;
    // Starting from the current reading keeps steady gravity from counting as a shake on the first
    // refresh.
    lowPassValue = acceleration();
}

void ShakeDetector::Refresh() {
    const engine::Vector3 a = acceleration();
    const float t = std::clamp(lowPassFilterFactor, 0.0f, 1.0f);
    lowPassValue = engine::Vector3{lowPassValue.x + (a.x - lowPassValue.x) * t,
                                   lowPassValue.y + (a.y - lowPassValue.y) * t,
                                   lowPassValue.z + (a.z - lowPassValue.z) * t};
    // The average has already moved towards the reading, so the difference is (1 - t) of the jump:
    // from 0 to 4 with t = 0.25 the average becomes 1, the difference 3, and 9 is compared.
    const engine::Vector3 d{a.x - lowPassValue.x, a.y - lowPassValue.y, a.z - lowPassValue.z};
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
    if (fpsText) fpsText->SetEnabled(false);
    if (notificationImage) notificationImage->SetActive(false);
    if (buttonsPopup) buttonsPopup->gameObject()->SetActive(false);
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
    // OnUpdateEvent is static and outlives the suite, so a listener that captures this has to go.
    if (counterActive_) OnUpdateEvent.Remove(fpsToken_);
    // A newer suite may have taken the slot; it keeps it.
    if (instance_ == this) instance_ = nullptr;
}

void KestrovaGameplayTestSuite::AddButton(const std::string& tabName, const std::string& buttonName,
                                          std::function<void()> buttonCallback) {
    ButtonInfo info{tabName, buttonName, std::move(buttonCallback)};
    // Tabs keep the order of their first button: A/x, B/y, A/z gives A with x and z, then B with
    // y. Equal button names are not merged.
    for (TabButtonInfo& tab : tabButtons_) {
        if (tab.Name == tabName) {
            tab.TestButtonsByTab.push_back(std::move(info));
            return;
        }
    }
    tabButtons_.push_back(TabButtonInfo{tabName, {std::move(info)}});
}

bool KestrovaGameplayTestSuite::isOpen() const {
    return buttonsPopup && buttonsPopup->gameObject()->activeSelf();
}

void KestrovaGameplayTestSuite::ShowPopup() {
    if (!buttonsPopup) return;
    // Buttons registered after the first show wait for the next run.
    if (!buttonsPopup->IsInited())
        buttonsPopup->Init(
            tabButtons_, [this] { OnClosedPopupEventHandler(); }, [this] { OnSwitchFPSHandler(); },
            console_.get());
    buttonsPopup->gameObject()->SetActive(true);
}

void KestrovaGameplayTestSuite::ClosePopup() {
    if (buttonsPopup) buttonsPopup->gameObject()->SetActive(false);
    OnClosedTestPopupEvent.Invoke();
}

// The popup's close callback; it raises the event but, unlike ClosePopup, hides nothing.
void KestrovaGameplayTestSuite::OnClosedPopupEventHandler() {
    OnClosedTestPopupEvent.Invoke();
}

void KestrovaGameplayTestSuite::OnSwitchFPSHandler() {
    counterActive_ = !counterActive_;
    if (fpsText) fpsText->SetEnabled(counterActive_);
    KestrovaGameplayTestSuite* suite = Instance();
    if (suite == nullptr) return;
    if (counterActive_) {
        // The token is kept because switching off, or OnDestroy, needs it to remove this listener.
        fpsToken_ = suite->OnUpdateEvent.Add([this] { UpdateFPS(); });
    } else {
        suite->OnUpdateEvent.Remove(fpsToken_);
    }
}

void KestrovaGameplayTestSuite::UpdateFPS() {
    // Unscaled time keeps the reading independent of the game's time scale; deltaTime_ carries the
    // smoothed value from frame to frame.
    deltaTime_ = FPSCounter::Smooth(deltaTime_, engine::Time::unscaledDeltaTime());
    if (fpsText) fpsText->SetText(FPSCounter::Label(deltaTime_));
}

void KestrovaGameplayTestSuite::OnNewLogNotification(const Tools::LogMessage& logMessage) {
    using Tools::LogLevel;
    // Once the mark is lit, further errors change nothing.
    if (!notificationImage || notificationImage->activeSelf()) return;
    if (logMessage.Type == LogLevel::Error || logMessage.Type == LogLevel::Assert ||
        logMessage.Type == LogLevel::Exception)
        notificationImage->SetActive(true);
}

}  // namespace Kestrova::TestingGameplay

#endif
