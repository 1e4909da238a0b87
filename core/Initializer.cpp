/*
 * Runs the game's start-up as several chains that meet in StepLoading. Start subscribes to the
 * player data before loading it, hooks the balance tables and begins the remote configuration
 * check. The player-data event starts the background load of the location scene with its
 * activation held back, while a complete table count starts StepLoading through ContinueLoad.
 * StepLoading plays its steps, then polls until the scene load, the player data and the remote
 * configuration are ready, and SceneLoadingCompletedHandler lets the scene in. The flags counted,
 * continued_ and activated_ keep each hand-over from happening twice.
 */
#include "core/Initializer.h"

#if defined(TAPCAST_DEVELOPER_BUILD)
#include "engine/Instantiate.h"
#include "services/developer/KestrovaGameplayTestSuite.h"
#include "data/helpers/CoroutineBehaviour.h"
#include "sdk/Scripts/KestrovaIDRequest.h"
#endif

#include <exception>

#include "core/LowMemoryManager.h"
#include "data/tables/BalanceTables.h"
#include "data/older/DataWrapper.h"
#include "data/config/Constants.h"
#include "data/save/InfoDataWrapper.h"
#include "data/config/Keys.h"
#include "data/localization/Localizator.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "data/save/PlayerSettingsWrapper.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/config/RemoteConfig.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "services/FirebaseAnalytics.h"
#include "services/ReportController.h"

namespace {
constexpr const char* kReportScene = "ReportScene";
using Data::BalanceTables::BalanceTable;
using Data::BalanceTables::BalanceTables;
}  // namespace

// A table being waited for. It can report through its event or be found ready by the loop in
// InitBalanceTables, and counted lets it add to currentTableCount_ once. The callbacks hold raw
// pointers to hooks, so a hook must stay in tableHooks_ until its token is removed.
struct Initializer::TableHook {
    BalanceTable* table = nullptr;
    std::string name;
    engine::Event<bool>::Token token = 0;
    bool counted = false;
};

// With three scenes, location 1 gives sceneName[1], while -1 and 3 log an error and give
// sceneName[0]. An empty list gives an empty string, which StartLoadingNextScene takes as nothing
// to load.
std::string Initializer::SceneForLocation(int location) const {
    if (location >= 0 && static_cast<std::size_t>(location) < sceneName.size()) {
        return sceneName[static_cast<std::size_t>(location)];
    }
    engine::Debug::LogError("Initializer: the saved location " + std::to_string(location) +
                            " has no scene; loading location 0");
    return sceneName.empty() ? std::string() : sceneName.front();
}

void Initializer::Start() {
    Data::DataWrapper::Instance().Init();
    // Subscribed before Load, so that an event raised while Load is running is still caught.
    PlayerData::OnPlayerDataInitedEvent.Add(this, &Initializer::OnPlayerDataInitedHandler);
    dataHooked_ = true;
    if (!PlayerData::Load()) {
        engine::Debug::LogError("Initializer: the saved game could not be loaded; opening the report scene");
        // Keeps the report scene from loading itself again when it is already the active one.
        if (engine::SceneManager::GetActiveScene().name != kReportScene) {
            engine::SceneManager::LoadScene(kReportScene);
        }
    }
    ReportController::SubscribeToCorvelLog();
#if defined(TAPCAST_DEVELOPER_BUILD)
    StartGameplayTestSuite();
#endif
    SetStep(1);
    if (progress) {
        // Scene data cannot name an image's type (the key names the component), so the bar is made a
        // fill here; a plain image would ignore fillAmount and stay full.
        progress->type = engine::ui::ImageType::Filled;
        progress->fillAmount = 0.0f;
    }
    InitBalanceTables();
    InitFirebaseRemoteConfig();
    LowMemoryManager::Init();
}

#if defined(TAPCAST_DEVELOPER_BUILD)
void Initializer::StartGameplayTestSuite() {
    using Kestrova::TestingGameplay::KestrovaGameplayTestSuite;
    // One suite for the whole run, over every scene; the space key opens it.
    if (engine::GameObject::FindObjectOfType<KestrovaGameplayTestSuite>() != nullptr) return;
    engine::GameObject* suite = engine::Instantiate("Developer/GameplayTestSuite");
    if (suite == nullptr) return;
    // Surviving scene changes is what lets the lookup above find this suite on a later start
    // instead of making a second one.
    engine::DontDestroyOnLoad(suite);
    auto* tests = suite->GetComponent<KestrovaGameplayTestSuite>();
    if (tests == nullptr) return;
    tests->AddButton("Log", "Log a line", [] { engine::Debug::Log("Test suite: a plain line"); });
    tests->AddButton("Log", "Log a warning", [] { engine::Debug::LogWarning("Test suite: a warning"); });
    tests->AddButton("Log", "Log an error", [] { engine::Debug::LogError("Test suite: an error"); });
    // The ad ids of the settings, checked by the publisher's configuration server; the verdict is logged.
    tests->AddButton("SDK", "Check ad ids", [] {
        Kestrova::Helpers::Utils::CoroutineBehaviour::Run(Kestrova::KestrovaIDCheck::ValidateIds());
    });
}
#endif

void Initializer::OnDestroy() {
    if (dataHooked_)
        PlayerData::OnPlayerDataInitedEvent.Remove(this, &Initializer::OnPlayerDataInitedHandler);
    dataHooked_ = false;
    // The tables outlive this scene; their events must not call back into it.
    if (BalanceTables::IsInstanced()) {
        for (auto& hook : tableHooks_) {
            if (hook->table != nullptr) hook->table->OnDataReady.Remove(hook->token);
        }
    }
    // Cleared only after the tokens are removed, because the table callbacks point into these
    // hooks.
    tableHooks_.clear();
}

// The scene load starts from here because the saved location picks the scene. A null wrapper only
// skips its own step.
void Initializer::OnPlayerDataInitedHandler() {
    isDataReady_ = true;
    if (BalanceTables* tables = BalanceTables::Instance()) {
        if (auto* info = PlayerData::InfoWrapper()) tables->SetAdditional(info->IsNewUser19());
    }
    if (auto* settings = PlayerData::PlayerSettingsWrapper()) settings->SetLocalizatorLanguage();
    (void)StartRoutine(StartLoadingNextScene());
}

engine::Routine Initializer::StartLoadingNextScene() {
    co_await engine::WaitForSeconds(0.1);
    const auto* progressData = PlayerData::ProgressWrapper();
    const std::string name = SceneForLocation(progressData ? progressData->Location() : 0);
    if (name.empty()) {
        engine::Debug::LogError("Initializer: no location scenes are set");
        co_return;
    }
    loading_ = engine::SceneManager::LoadSceneAsync(name);
    // Held until SceneLoadingCompletedHandler; otherwise the location scene could replace the
    // loading screen before the remote configuration is ready.
    if (loading_) loading_->allowSceneActivation = false;
}

// The step number is appended to the localization key, so step 3 looks up the key ending in "3".
void Initializer::SetStep(int step) {
    if (!progressLabel) return;
    progressLabel->text = Kestrova::Localization::Localizator::Get(
        std::string(Data::Constants::LocKeyStartLoading) + std::to_string(step));
}

// Counts each key once, by whichever path settles it first. With three keys, two ready and one
// reporting false inside Init, the loop counts two, the callback brings the count to three and
// calls ContinueLoad, and the check after the loop calls it again without effect.
void Initializer::InitBalanceTables() {
    BalanceTables* tables = BalanceTables::Instance();
    if (tables == nullptr) {
        engine::Debug::LogError("Initializer: no balance tables; the game goes on with empty tables");
        ContinueLoad();
        return;
    }
    // Set before any table's Init, since a table that reports at once has the count compared with
    // this number.
    expectedTables_ = static_cast<int>(Keys::BalanceKeys.size());
    if (expectedTables_ != tables->GetTablesCount()) {
        // Go on with the tables the names give rather than wait for ever on the loading screen.
        engine::Debug::LogError("WARNING! BalanceKeys count not match!");
    }
    engine::Debug::Log("Start initializing balance tables");
    for (const char* key : Keys::BalanceKeys) {
        auto hook = std::make_shared<TableHook>();
        hook->name = key;
        hook->table = (*tables)[key];
        tableHooks_.push_back(hook);
        // A missing table counts as settled too; otherwise the total would stay short and the
        // loading screen would never move on.
        if (hook->table == nullptr || hook->table->IsReady) {
            engine::Debug::Log(hook->name + " IsReady");
            hook->counted = true;
            ++currentTableCount_;
            continue;
        }
        engine::Debug::Log(hook->name + " Is not ready");
        // Listen before Init: a table that does not download reports inside Init.
        TableHook* raw = hook.get();
        hook->token = hook->table->OnDataReady.Add([this, raw](bool ready) {
            // The loop or an earlier event may have counted this table already; a second report
            // must not raise the total.
            if (raw->counted) return;
            raw->counted = true;
            OnDataReadyHandler(raw->name, ready);
        });
        hook->table->Init();
        // Covers a table that became ready within Init without raising its event, which would
        // otherwise hold up the start.
        if (hook->table->IsReady && !hook->counted) {
            hook->counted = true;
            OnDataReadyHandler(hook->name, false);
        }
    }
    // Needed when the last tables were ready beforehand, since the loop counts those without going
    // through OnDataReadyHandler.
    if (currentTableCount_ >= expectedTables_) ContinueLoad();
}

// A failed download counts like a successful one, so it cannot block the start; the warning is
// limited to tables that fetch by themselves.
void Initializer::OnDataReadyHandler(const std::string& table, bool ready) {
    engine::Debug::Log(std::string("OnDataReady = ") + (ready ? "True" : "False"));
    for (auto& hook : tableHooks_) {
        if (hook->name == table && hook->table != nullptr &&
            hook->table->fetchBehaviour == Kestrova::Helpers::Utils::RemoteData::FetchBehaviour::Auto &&
            !ready) {
            engine::Debug::LogWarning("Initializer: " + table +
                                      " was not downloaded; it keeps its bundled rows");
        }
    }
    ++currentTableCount_;
    if (currentTableCount_ >= expectedTables_) ContinueLoad();
}

void Initializer::ContinueLoad() {
    if (continued_) return;
    continued_ = true;
    if (BalanceTables* tables = BalanceTables::Instance()) tables->Init();
    (void)StartRoutine(StepLoading());
}

void Initializer::InitFirebaseRemoteConfig() {
    RemoteConfig::RemoteConfig::Init();
    if (RemoteConfig::RemoteConfig::IsFetched()) {
        isRemoteConfigReady_ = true;
    } else {
        (void)StartRoutine(CheckRemoteConfigRoutune());
    }
}

// Checks once a second, at most waitingRemoteMaxSec times. With 5, a fetch seen at the third check
// sets the counter to 5 and ends the loop; with 0 there is no wait. The ready flag is set either
// way, so a fetch that never finishes only delays the start.
engine::Routine Initializer::CheckRemoteConfigRoutune() {
    int counter = 0;
    while (counter < waitingRemoteMaxSec) {
        co_await engine::WaitForSeconds(1.0);
        if (RemoteConfig::RemoteConfig::IsFetched()) {
            counter = waitingRemoteMaxSec;
        } else {
            ++counter;
        }
    }
    isRemoteConfigReady_ = true;
}

engine::Routine Initializer::StepLoading() {
    int step = 1;
    // With delay 5 and steps 5 this waits 2.5 s, then the loop runs four times, for steps 2 to 5,
    // at 0.3 to 0.6 s each: about 3.7 to 4.9 s in all.
    co_await engine::WaitForSeconds(delay * 0.5);
    while (step < steps) {
        ++step;
        const float r = engine::Random::Range(0.15f, 0.3f);
        const float d = engine::Random::Range(0.3f, 0.6f);
        if (progress) (void)engine::Tweens::Fill(*progress, progress->fillAmount + r, d);
        SetStep(step);
        // Waits as long as the fill tween lasts, so the next step adds to roughly the value this
        // one ends on.
        co_await engine::WaitForSeconds(d);
    }
    for (;;) {
        if (loading_ && loading_->isDone()) co_return;
        // Once activated_ is set, this branch is closed and the loop only polls every half second
        // until the load is done.
        if (!activated_ && loading_ && loading_->progress() >= 0.9f && isRemoteConfigReady_ && isDataReady_) {
            if (progress) progress->fillAmount = 1.0f;
            // With delay 5 the full bar stays up for 3 s before the scene is let in.
            co_await engine::WaitForSeconds(delay * 0.5 + 0.5);
            SceneLoadingCompletedHandler();
        } else {
            co_await engine::WaitForSeconds(0.5);
        }
    }
}

void Initializer::SceneLoadingCompletedHandler() {
    // Once only: a slow scene switch must not send the start-up events twice.
    if (activated_) return;
    activated_ = true;
    try {
        // Printing is only diagnostic, so an exception here must not keep the location scene out.
        RemoteConfig::RemoteConfig::PrintPrefs();
    } catch (const std::exception&) {
        engine::Debug::LogError("Unable to print RemoteConfig prefs");
    }
    MyTimer::HardStartCustomeTimer("TimerSessionStart");
    // Raised before activation is allowed, so listeners run while the loading scene is still in
    // place.
    LoadingCompleteEvent.Invoke();
    if (loading_) loading_->allowSceneActivation = true;
    FirebaseAnalytics::SendGameStartEvent();
}
