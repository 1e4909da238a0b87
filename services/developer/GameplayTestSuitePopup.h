#pragma once

// The gameplay test suite's views, as templates of the engine's UI (developer builds only): the popup
// with its two windows, the tab bar with a button container per tab, and the log list with its detail
// popup.
#if defined(TAPCAST_DEVELOPER_BUILD)

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/developer/GameplayTestSuiteConsole.h"

namespace Kestrova::TestingGameplay::UI {

// One tab of the button window.
class GameplayTestSuiteTabButton : public engine::Component {
  public:
    engine::Event<int> OnSwitchTabButton;
    engine::Ref<engine::ui::Text> buttonTabText;
    engine::Ref<engine::ui::Image> buttonColor;
    TAPCAST_FIELDS(GameplayTestSuiteTabButton, engine::Component, buttonTabText, buttonColor)
    TAPCAST_METHODS(GameplayTestSuiteTabButton, engine::Component, OnClick)

    void Init(const std::string& text, int tabIndex);
    void OnClick() { OnSwitchTabButton.Invoke(index); }
    // Keeps the tab's colour, with this alpha.
    void ChangeButtonAlfa(float alfa);
    int Index() const { return index; }

  private:
    int index = 0;
};

// One registered test button.
class GameplayTestSuiteButton : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> buttonText;
    TAPCAST_FIELDS(GameplayTestSuiteButton, engine::Component, buttonText)
    TAPCAST_METHODS(GameplayTestSuiteButton, engine::Component, OnClick)

    void Init(const std::string& text, std::function<void()> callback);
    void OnClick();

  private:
    std::function<void()> buttonCallback;
};

// Holds the buttons of one tab.
class GameplayTestSuiteButtonsContainer : public engine::Component {
  public:
    engine::Ref<engine::Transform> buttonsParent;
    TAPCAST_FIELDS(GameplayTestSuiteButtonsContainer, engine::Component, buttonsParent)
    engine::Transform* ButtonsParent() const { return buttonsParent ? buttonsParent.get() : transform(); }
};

// The tab bar and a button container per tab; one container shows at a time.
class GameplayTestSuiteCheatButtonPanel : public engine::Component {
  public:
    std::string tabButtonPrefab = "Developer/GameplayTestSuiteTabButton";
    std::string buttonPrefab = "Developer/GameplayTestSuiteButton";
    std::string buttonsContainerPrefab = "Developer/GameplayTestSuiteButtonsContainer";
    engine::Ref<engine::Transform> tabButtonParent;
    engine::Ref<engine::Transform> containerParent;
    float pressedButtonAlfa = 0.8f;
    float noPressedButtonAlfa = 0.6f;
    TAPCAST_FIELDS(GameplayTestSuiteCheatButtonPanel, engine::Component, tabButtonPrefab, buttonPrefab,
                   buttonsContainerPrefab, tabButtonParent, containerParent, pressedButtonAlfa,
                   noPressedButtonAlfa)

    void Init(const std::vector<TabButtonInfo>& tabButtonInfos);
    void SwitchTabButton(int tabButtonIndex);

    const std::vector<engine::Ref<GameplayTestSuiteButtonsContainer>>& buttonContainers() const {
        return buttonContainers_;
    }

  private:
    std::vector<engine::Ref<GameplayTestSuiteTabButton>> tabButtons_;
    std::vector<engine::Ref<GameplayTestSuiteButtonsContainer>> buttonContainers_;
};

// One row of the log; rows are pooled.
class GameplayTestSuiteLogItemView : public engine::Component, public FastPool::IPoolable {
  public:
    engine::Event<const Tools::LogMessage&, engine::Color> OnClickLogItem;
    engine::Ref<engine::ui::Text> message;
    engine::Ref<engine::ui::Image> logTypeImage;
    TAPCAST_FIELDS(GameplayTestSuiteLogItemView, engine::Component, message, logTypeImage)
    TAPCAST_METHODS(GameplayTestSuiteLogItemView, engine::Component, OnClick)

    // The colour of a level: warnings yellow, plain lines white, errors, failed checks and exceptions red.
    static engine::Color ColorOf(Tools::LogLevel type, engine::Color unchanged);

    void Init(const Tools::LogMessage& logMessage);
    void OnClick() { OnClickLogItem.Invoke(logMessage, logColor); }
    void ResetStateObject() override;

    Tools::LogMessage logMessage;
    engine::Color logColor = engine::Color::white();
};

}  // namespace Kestrova::TestingGameplay::UI

namespace Kestrova::TestingGameplay::Managers {

// Recycles the log rows.
class GameplayTestSuiteLogItemsManager : public engine::Component {
  public:
    std::string logViewPrefab = "Developer/GameplayTestSuiteLogItemView";
    engine::Ref<engine::Transform> logViewParent;
    int objectsCount = 20;
    TAPCAST_FIELDS(GameplayTestSuiteLogItemsManager, engine::Component, logViewPrefab, logViewParent,
                   objectsCount)

    void Init();
    UI::GameplayTestSuiteLogItemView* CreateLogViewItem();
    UI::GameplayTestSuiteLogItemView* PopLogView();
    void PushLogView(UI::GameplayTestSuiteLogItemView* view);
    void ClearLogs();
    const std::vector<UI::GameplayTestSuiteLogItemView*>& activePoolLog() const { return activePoolLog_; }

  private:
    // The rows are children of logViewParent and live as long as it does.
    std::unique_ptr<FastPool::PoolManager<UI::GameplayTestSuiteLogItemView>> inactivePoolLog;
    std::vector<UI::GameplayTestSuiteLogItemView*> activePoolLog_;
};

}  // namespace Kestrova::TestingGameplay::Managers

namespace Kestrova::TestingGameplay::UI {

using Managers::GameplayTestSuiteLogItemsManager;

// The details of one log line, with its own copy.
class GameplayTestSuiteLogInfoViewPopup : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> message;
    engine::Ref<engine::ui::Text> stackTrace;
    engine::Ref<engine::ui::Image> logTypeImage;
    TAPCAST_FIELDS(GameplayTestSuiteLogInfoViewPopup, engine::Component, message, stackTrace, logTypeImage)
    TAPCAST_METHODS(GameplayTestSuiteLogInfoViewPopup, engine::Component, Close, CopyToClipboard)

    void Init(const Tools::LogMessage& logMessage, engine::Color color);
    void Close() { gameObject()->SetActive(false); }
    void CopyToClipboard();

    Tools::LogMessage logMessage;
};

// The log list: a row per line collected, newest last; the newest rows stay when there are many.
class GameplayTestSuiteConsolePanel : public engine::Component {
  public:
    // Rows kept on screen at most; older lines stay in the console and in a copy.
    static constexpr std::size_t kMaxRows = 18;
    engine::Ref<GameplayTestSuiteLogItemsManager> logItemsManager;
    engine::Ref<GameplayTestSuiteLogInfoViewPopup> logInfoView;
    TAPCAST_FIELDS(GameplayTestSuiteConsolePanel, engine::Component, logItemsManager, logInfoView)
    TAPCAST_METHODS(GameplayTestSuiteConsolePanel, engine::Component, ClearLog, CopyToClipboard)

    void Init(Tools::GameplayTestSuiteConsole* console);
    void OnDestroy() override;
    void NewLogHandler(const Tools::LogMessage& logMessage);
    void ShowLogItemPopup(const Tools::LogMessage& logMessage, engine::Color color);
    void ClearLog();
    void CopyToClipboard();

  private:
    bool addingRow = false;
    void AddRow(const Tools::LogMessage& logMessage);
    Tools::GameplayTestSuiteConsole* gameplayTestSuiteConsole = nullptr;
    engine::Event<const Tools::LogMessage&>::Token logToken_ = 0;
};

// The popup with its button window and its console window.
class GameplayTestSuitePopup : public engine::Component {
  public:
    engine::Ref<GameplayTestSuiteCheatButtonPanel> cheatButtonPanel;
    engine::Ref<GameplayTestSuiteConsolePanel> consolePanel;
    engine::Ref<engine::GameObject> cheatButtonsWindow;
    engine::Ref<engine::GameObject> consoleWindow;
    engine::Ref<engine::GameObject> notificationImage;
    TAPCAST_FIELDS(GameplayTestSuitePopup, engine::Component, cheatButtonPanel, consolePanel,
                   cheatButtonsWindow, consoleWindow, notificationImage)
    TAPCAST_METHODS(GameplayTestSuitePopup, engine::Component, ShowConsole, ShowCheatButtons,
                    SwitchFPSCounter, Close)

    void Init(const std::vector<TabButtonInfo>& tabButtonInfos, std::function<void()> onClosed,
              std::function<void()> onSwitchFPS, Tools::GameplayTestSuiteConsole* console);
    void ShowConsole();
    void ShowCheatButtons();
    void SwitchFPSCounter();
    void Close();
    bool IsInited() const { return isInited; }

  private:
    std::function<void()> onClosedTestPopupEvent;
    std::function<void()> onSwitchFPSCounter;
    bool isInited = false;
};

}  // namespace Kestrova::TestingGameplay::UI

#endif
