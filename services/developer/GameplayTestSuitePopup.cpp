/*
 * Builds the developers' test popup, which switches between tabs of cheat buttons and a console of
 * log rows. GameplayTestSuitePopup::Init gives the tab data to one panel and the log collector to
 * the other, then shows the buttons. A new log line travels from the collector's event through
 * NewLogHandler to AddRow, which takes a row from the items manager, fills it and stacks it. The
 * manager keeps the active rows oldest first and returns dropped ones to a pool. A row's click
 * event leads to the detail view. Objects come from named templates through Make, whose result may
 * be null.
 */
#include "services/developer/GameplayTestSuitePopup.h"

#if defined(TAPCAST_DEVELOPER_BUILD)

#include <algorithm>

#include "engine/Clipboard.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/ui/RectTransform.h"

namespace Kestrova::TestingGameplay {

namespace {

// Rows and buttons stack downwards from the top of their parent.
void StackAt(engine::Component* item, int position, float step) {
    // The x position is kept and y goes negative to move down: position 3 with a step of 52 gives
    // -156. An item without a RectTransform is left where it is.
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(item->transform()))
        rect->SetAnchoredPosition({rect->anchoredPosition().x, -step * static_cast<float>(position)});
}

// Returns null and logs one error both when the template cannot be instantiated and when the made
// object lacks the component, so callers must check the result.
template <typename T>
T* Make(const std::string& templateName, engine::Transform* parent) {
    engine::GameObject* made = engine::Instantiate(templateName, parent);
    T* component = made ? made->GetComponent<T>() : nullptr;
    if (component == nullptr) engine::Debug::LogError("GameplayTestSuite: no " + templateName + " to build");
    return component;
}

}  // namespace

}  // namespace Kestrova::TestingGameplay

namespace Kestrova::TestingGameplay::UI {

// ---- tabs and buttons ----

void GameplayTestSuiteTabButton::Init(const std::string& text, int tabIndex) {
    index = tabIndex;
    if (buttonTabText) buttonTabText->SetText(text);
}

void GameplayTestSuiteTabButton::ChangeButtonAlfa(float alfa) {
    if (!buttonColor) return;
    engine::Color c = buttonColor->color;
    c.a = alfa;
    buttonColor->color = c;
}

void GameplayTestSuiteButton::Init(const std::string& text, std::function<void()> callback) {
    buttonCallback = std::move(callback);
    if (buttonText) buttonText->SetText(text);
}

void GameplayTestSuiteButton::OnClick() {
    if (buttonCallback) buttonCallback();
}

void GameplayTestSuiteCheatButtonPanel::Init(const std::vector<TabButtonInfo>& tabButtonInfos) {
    for (std::size_t t = 0; t < tabButtonInfos.size(); ++t) {
        const TabButtonInfo& info = tabButtonInfos[t];
        auto* tab = Make<GameplayTestSuiteTabButton>(tabButtonPrefab,
                                                     tabButtonParent ? tabButtonParent.get() : transform());
        auto* container = Make<GameplayTestSuiteButtonsContainer>(
            buttonsContainerPrefab, containerParent ? containerParent.get() : transform());
        if (tab == nullptr || container == nullptr) return;
        tab->Init(info.Name, static_cast<int>(t));
        tab->gameObject()->SetName("Tab" + std::to_string(t));
        container->gameObject()->SetName("Container" + std::to_string(t));
        // Tabs are laid out side by side by their own width: at a width of 120, tab 2 starts at x
        // = 240.
        if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(tab->transform()))
            rect->SetAnchoredPosition({rect->sizeDelta().x * static_cast<float>(t), 0.0f});
        tab->OnSwitchTabButton.Add(this, &GameplayTestSuiteCheatButtonPanel::SwitchTabButton);
        // Containers start hidden; the SwitchTabButton(0) call after the loop shows the first one.
        container->gameObject()->SetActive(false);
        for (std::size_t b = 0; b < info.TestButtonsByTab.size(); ++b) {
            auto* button = Make<GameplayTestSuiteButton>(buttonPrefab, container->ButtonsParent());
            // A button that cannot be built is skipped, but b still counts it, so its place in the
            // stack stays empty and later buttons keep their positions and names.
            if (button == nullptr) continue;
            button->Init(info.TestButtonsByTab[b].TitleText, info.TestButtonsByTab[b].ButtonCallback);
            button->gameObject()->SetName("Button" + std::to_string(b));
            StackAt(button, static_cast<int>(b), 52.0f);
        }
        // The two lists grow together, so one index means a tab and its own container.
        // SwitchTabButton relies on this when it checks the index against the containers alone.
        tabButtons_.emplace_back(tab);
        buttonContainers_.emplace_back(container);
    }
    if (!buttonContainers_.empty()) SwitchTabButton(0);
}

// Resets every tab and container first, then marks the chosen pair, so no knowledge of the
// previous tab is needed. An index out of range leaves all containers hidden and all tabs in the
// unpressed look.
void GameplayTestSuiteCheatButtonPanel::SwitchTabButton(int tabButtonIndex) {
    for (auto& container : buttonContainers_)
        if (container) container->gameObject()->SetActive(false);
    for (auto& tab : tabButtons_)
        if (tab) tab->ChangeButtonAlfa(noPressedButtonAlfa);
    const auto i = static_cast<std::size_t>(tabButtonIndex);
    if (tabButtonIndex < 0 || i >= buttonContainers_.size()) return;
    if (buttonContainers_[i]) buttonContainers_[i]->gameObject()->SetActive(true);
    if (tabButtons_[i]) tabButtons_[i]->ChangeButtonAlfa(pressedButtonAlfa);
}

// ---- the log ----

engine::Color GameplayTestSuiteLogItemView::ColorOf(Tools::LogLevel type, engine::Color unchanged) {
    using Tools::LogLevel;
    // There is no default case: a value outside the listed levels falls through to the colour
    // passed in. Init passes the row's current colour, so such a line keeps whatever the row had
    // before.
    switch (type) {
        case LogLevel::Warning:
            return {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
        case LogLevel::Log:
            return {1.0f, 1.0f, 1.0f, 1.0f};
        case LogLevel::Error:
        case LogLevel::Assert:
        case LogLevel::Exception:
            return {1.0f, 0.0f, 0.0f, 1.0f};
    }
    return unchanged;
}

void GameplayTestSuiteLogItemView::Init(const Tools::LogMessage& message_) {
    logMessage = message_;
    logColor = ColorOf(logMessage.Type, logColor);
    if (message) message->SetText(logMessage.Message);
    if (logTypeImage) logTypeImage->color = logColor;
}

// Called by the pool's Push. The listeners must go because AddRow adds one at each use; a reused
// row would otherwise open the detail view once for every earlier use as well.
void GameplayTestSuiteLogItemView::ResetStateObject() {
    OnClickLogItem.Clear();
    gameObject()->SetActive(false);
}

}  // namespace Kestrova::TestingGameplay::UI

namespace Kestrova::TestingGameplay::Managers {

// Further calls do nothing, so both the console panel and PopLogView can call it. The pool makes
// its first rows here through CreateLogViewItem, objectsCount of them but at least one.
void GameplayTestSuiteLogItemsManager::Init() {
    if (inactivePoolLog) return;
    inactivePoolLog = std::make_unique<FastPool::PoolManager<UI::GameplayTestSuiteLogItemView>>(
        objectsCount, [this] { return CreateLogViewItem(); });
}

UI::GameplayTestSuiteLogItemView* GameplayTestSuiteLogItemsManager::CreateLogViewItem() {
    auto* view = Make<UI::GameplayTestSuiteLogItemView>(logViewPrefab,
                                                        logViewParent ? logViewParent.get() : transform());
    if (view) view->gameObject()->SetActive(false);
    return view;
}

// Rows are appended to the active list and moved to the end of their siblings, so both orders run
// from oldest to newest. A null row is not recorded, and the caller must be ready for it.
UI::GameplayTestSuiteLogItemView* GameplayTestSuiteLogItemsManager::PopLogView() {
    Init();
    UI::GameplayTestSuiteLogItemView* view = inactivePoolLog->Pop();
    if (view == nullptr) return nullptr;
    view->gameObject()->SetActive(true);
    view->transform()->SetAsLastSibling();
    activePoolLog_.push_back(view);
    return view;
}

// Only a row currently in use may be given back. The pool links free rows through the rows
// themselves, so pushing the same one twice in a row would make it point to itself.
void GameplayTestSuiteLogItemsManager::PushLogView(UI::GameplayTestSuiteLogItemView* view) {
    if (view == nullptr || !inactivePoolLog) return;
    activePoolLog_.erase(std::remove(activePoolLog_.begin(), activePoolLog_.end(), view),
                         activePoolLog_.end());
    inactivePoolLog->Push(view);
}

// The loop ends because each push also removes the row from the active list. Rows become active
// only through PopLogView, which creates the pool first, so PushLogView does not return early
// here.
void GameplayTestSuiteLogItemsManager::ClearLogs() {
    while (!activePoolLog_.empty()) PushLogView(activePoolLog_.back());
}

}  // namespace Kestrova::TestingGameplay::Managers

namespace Kestrova::TestingGameplay::UI {

void GameplayTestSuiteLogInfoViewPopup::Init(const Tools::LogMessage& logMessage_, engine::Color color) {
    logMessage = logMessage_;
    if (message) message->SetText(logMessage.Message);
    if (stackTrace)
        stackTrace->SetText(logMessage.StackTrace.empty() ? "(no stack trace)" : logMessage.StackTrace);
    if (logTypeImage) logTypeImage->color = color;
    gameObject()->SetActive(true);
}

void GameplayTestSuiteLogInfoViewPopup::CopyToClipboard() {
    // Uses the stored message, not the shown text: with an empty stack trace the copy ends in a
    // space and lacks the "(no stack trace)" words.
    engine::Clipboard::SetText(logMessage.Message + " " + logMessage.StackTrace);
}

void GameplayTestSuiteConsolePanel::Init(Tools::GameplayTestSuiteConsole* console) {
    gameplayTestSuiteConsole = console;
    if (logItemsManager) logItemsManager->Init();
    if (logInfoView) logInfoView->gameObject()->SetActive(false);
    if (console == nullptr) return;
    // Lines collected before the panel existed get their rows first; the subscription follows, so
    // later lines land below them.
    for (const Tools::LogMessage& m : console->LogMessages()) AddRow(m);
    logToken_ = console->OnNewLogReceived.Add([this](const Tools::LogMessage& m) { NewLogHandler(m); });
}

// The subscribed lambda holds this panel's pointer, so the token must be removed before the panel
// goes, or the next log line would call into a destroyed object.
void GameplayTestSuiteConsolePanel::OnDestroy() {
    if (gameplayTestSuiteConsole && logToken_ != 0)
        gameplayTestSuiteConsole->OnNewLogReceived.Remove(logToken_);
    gameplayTestSuiteConsole = nullptr;
}

void GameplayTestSuiteConsolePanel::NewLogHandler(const Tools::LogMessage& logMessage) {
    // A line logged while a row is being made (a row that cannot be built logs why) stays in the
    // console but makes no row of its own, or every failure would ask for another row.
    if (addingRow) return;
    addingRow = true;
    AddRow(logMessage);
    addingRow = false;
}

void GameplayTestSuiteConsolePanel::AddRow(const Tools::LogMessage& logMessage) {
    if (!logItemsManager) return;
    // The oldest row makes way: the newest lines are the ones a developer looks for.
    while (logItemsManager->activePoolLog().size() >= kMaxRows)
        logItemsManager->PushLogView(logItemsManager->activePoolLog().front());
    // A row dropped just above is at the head of the free list, so at the limit this pop takes it
    // again and builds nothing new.
    GameplayTestSuiteLogItemView* view = logItemsManager->PopLogView();
    if (view == nullptr) return;
    view->Init(logMessage);
    view->OnClickLogItem.Add(this, &GameplayTestSuiteConsolePanel::ShowLogItemPopup);
    // All rows are placed again, not just the new one, because dropping the oldest shifts the
    // rest: the row at index 5 becomes 4 and moves from y = -130 to -104.
    const auto& rows = logItemsManager->activePoolLog();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        StackAt(rows[i], static_cast<int>(i), 26.0f);
        rows[i]->gameObject()->SetName("Row" + std::to_string(i));
    }
}

void GameplayTestSuiteConsolePanel::ShowLogItemPopup(const Tools::LogMessage& logMessage,
                                                     engine::Color color) {
    if (logInfoView) logInfoView->Init(logMessage, color);
}

// The collected lines and the visible rows are separate stores, so both are emptied. Clearing only
// the rows would leave the old lines in the text that CopyToClipboard produces.
void GameplayTestSuiteConsolePanel::ClearLog() {
    if (gameplayTestSuiteConsole) gameplayTestSuiteConsole->ClearLogs();
    if (logItemsManager) logItemsManager->ClearLogs();
}

void GameplayTestSuiteConsolePanel::CopyToClipboard() {
    if (gameplayTestSuiteConsole) (void)gameplayTestSuiteConsole->CopyLogsToClipboard();
}

// ---- the popup ----

void GameplayTestSuitePopup::Init(const std::vector<TabButtonInfo>& tabButtonInfos,
                                  std::function<void()> onClosed, std::function<void()> onSwitchFPS,
                                  Tools::GameplayTestSuiteConsole* console) {
    if (cheatButtonPanel) cheatButtonPanel->Init(tabButtonInfos);
    if (consolePanel) consolePanel->Init(console);
    onClosedTestPopupEvent = std::move(onClosed);
    onSwitchFPSCounter = std::move(onSwitchFPS);
    isInited = true;
    ShowCheatButtons();
}

void GameplayTestSuitePopup::ShowConsole() {
    if (consoleWindow) consoleWindow->SetActive(true);
    if (cheatButtonsWindow) cheatButtonsWindow->SetActive(false);
    // Opening the console also puts out the notification mark; going back to the cheat buttons
    // does not touch it.
    if (notificationImage && notificationImage->activeSelf()) notificationImage->SetActive(false);
}

void GameplayTestSuitePopup::ShowCheatButtons() {
    if (consoleWindow) consoleWindow->SetActive(false);
    if (cheatButtonsWindow) cheatButtonsWindow->SetActive(true);
}

void GameplayTestSuitePopup::SwitchFPSCounter() {
    if (onSwitchFPSCounter) onSwitchFPSCounter();
}

void GameplayTestSuitePopup::Close() {
    // The popup is hidden before the callback runs, so the owner's code already finds it inactive.
    gameObject()->SetActive(false);
    if (onClosedTestPopupEvent) onClosedTestPopupEvent();
}

}  // namespace Kestrova::TestingGameplay::UI

#endif
