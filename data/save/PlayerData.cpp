/*
 * Owns the loaded save and the wrappers through which the game reads and changes it. Load reads
 * the record, builds the wrappers over it, brings in older data, sets up a first session, stores
 * the result if it changed, computes the income and then announces that the data is ready. The
 * state is static, and the wrappers refer to parts of the record held by the save manager, so they
 * must be replaced whenever that manager is. A failed load is remembered and makes Save refuse to
 * write.
 */
#include "data/save/PlayerData.h"

#include <exception>

#include "core/TimeController.h"
#include "data/older/DataMigrator.h"
#include "data/older/DataWrapper.h"
#include "data/save/SaveController.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/SceneManager.h"

engine::Event<> PlayerData::OnPlayerDataInitedEvent;
std::unique_ptr<PlayerSaveData::SaveData::SaveManagerBase> PlayerData::saveManager;
PlayerSaveData::SaveData::SaveData* PlayerData::cashSaveData = nullptr;
bool PlayerData::isInited = false;
std::string PlayerData::loadFailure;
std::unique_ptr<PlayerSaveData::InfoDataWrapper> PlayerData::infoWrapper;
std::unique_ptr<PlayerSaveData::StatisticDataWrapper> PlayerData::statisticWrapper;
std::unique_ptr<PlayerSaveData::ProgressDataWrapper> PlayerData::progressWrapper;
std::unique_ptr<PlayerSaveData::ResourcesDataWrapper> PlayerData::resourcesWrapper;
std::unique_ptr<PlayerSaveData::TimersDataWrapper> PlayerData::timersWrapper;
std::unique_ptr<::PlayerSettingsWrapper> PlayerData::playerSettingsWrapper;

void PlayerData::ResetForTests() {
    isInited = false;
    loadFailure.clear();
    infoWrapper.reset();
    statisticWrapper.reset();
    progressWrapper.reset();
    resourcesWrapper.reset();
    timersWrapper.reset();
    playerSettingsWrapper.reset();
    // The wrappers go before the manager because they point into the record it owns.
    cashSaveData = nullptr;
    saveManager.reset();
    ++loadCount;
    OnPlayerDataInitedEvent.Clear();
}

bool PlayerData::Load() {
    // A load that fails leaves nothing that could be saved over the record it could not read.
    isInited = false;
    loadFailure.clear();
    const auto OpenReportScene = [](const std::string& reason) {
        // Save checks this text, so setting it is what blocks later writes.
        loadFailure = "the saved game could not be loaded: " + reason;
        engine::Debug::LogError("PlayerData: " + loadFailure);
        engine::SceneManager::LoadScene("ReportScene");
    };
    try {
        // Kept local until the read succeeds, so a failed read does not replace the manager
        // already in place.
        auto manager = std::make_unique<PlayerSaveData::SaveData::SaveManagerBase>();
        std::string error;
        if (!manager->LoadPlayerData(&error)) {
            OpenReportScene(error);
            return false;
        }
        // Asked before the Save below, which would itself create the stored game.
        const bool wasStored =
            SaveController::HasSaveGame(PlayerSaveData::SaveData::SaveManagerBase::SaveKey);
        // On a second load this frees the former record while the old wrappers still point to it;
        // they must not be used until InitWrappers has replaced them.
        saveManager = std::move(manager);
        cashSaveData = &saveManager->saveData;
        // A full copy, taken before migration and defaults can change the record, so the
        // comparison below sees their effect.
        const PlayerSaveData::SaveData::SaveData asLoaded = *cashSaveData;
        InitWrappers();
        // Must run before the first-session check: migration may clear the first-session flag, and
        // with the flag still set the defaults would be written over the migrated progress.
        CheckForMigrateData();
        CheckForFirstSession();
        // A start that changed nothing has nothing new to store; the regular saves stamp the clock.
        if (!wasStored || !(*cashSaveData == asLoaded)) {
            if (!Save())
                engine::Debug::LogWarning("PlayerData: the save after loading failed; the next save retries");
        }
        isInited = true;
        auto& economics = resourcesWrapper->Economics();
        // Migration and defaults may have changed the location, so the base is looked up only now,
        // and the income is ready before handlers of the event read it.
        economics.SetBaseIncome(economics.GetBaseIncome());
        economics.CalculateActiveIncome();
        OnPlayerDataInitedEvent.Invoke();
        return true;
    } catch (const std::exception& e) {
        OpenReportScene(e.what());
        return false;
    }
}

void PlayerData::InitWrappers() {
    auto& d = *cashSaveData;
    // Changes each time the wrappers are replaced, as it does when ResetForTests drops them.
    ++loadCount;
    infoWrapper = std::make_unique<PlayerSaveData::InfoDataWrapper>(d.InfoData);
    statisticWrapper = std::make_unique<PlayerSaveData::StatisticDataWrapper>(d.StatisticData);
    progressWrapper = std::make_unique<PlayerSaveData::ProgressDataWrapper>(d.ProgressData);
    resourcesWrapper = std::make_unique<PlayerSaveData::ResourcesDataWrapper>(d.ResourcesData);
    timersWrapper = std::make_unique<PlayerSaveData::TimersDataWrapper>(d.TimersData);
    playerSettingsWrapper = std::make_unique<::PlayerSettingsWrapper>(d.PlayerSettingsData);
}

// The migrated state and the IsMigrated mark reach disk together in the save that follows in Load, so a
// crash either leaves the unmigrated save (and the migration runs again) or the migrated one, never both.
void PlayerData::CheckForMigrateData() {
    if (infoWrapper->IsMigrated()) return;
    auto& older = Data::DataWrapper::Instance();
    older.Init();
    PlayerSaveData::DataMigrator().Migrate();
    // An older balance of 250 marks a returning player; with a balance of 0 the flag stays as
    // loaded.
    if (older.GetSoftCurrency() > 0) progressWrapper->IsFirstSession(false);
    infoWrapper->IsMigrated(true);
}

void PlayerData::CheckForFirstSession() {
    if (cashSaveData->ProgressData.IsFirstSession) {
        // The info defaults leave the IsMigrated mark alone, so a reset does not cause a second
        // migration.
        SetDefault(true);
        infoWrapper->StartVersion(engine::Application::version());
    } else {
        progressWrapper->CheckDefaultContent();
    }
}

bool PlayerData::Save() {
    if (!saveManager) {
        engine::Debug::LogError("PlayerData: Save before Load");
        return false;
    }
    if (!loadFailure.empty()) {
        engine::Debug::LogError("PlayerData: not saved: the saved game could not be loaded");
        return false;
    }
    // Stamped before writing so that the stored record carries the time of this save.
    cashSaveData->LastSaveSynchronizedTime = TimeController::Instance().GetCurrentTime();
    return saveManager->SavePlayerData();
}

// Needs the wrappers from InitWrappers. The statistics wrapper is not among those reset.
void PlayerData::SetDefault(bool isClear) {
    infoWrapper->SetDefault(isClear);
    playerSettingsWrapper->SetDefaut(isClear);
    progressWrapper->SetDefault(isClear);
    resourcesWrapper->SetDefault(isClear);
    timersWrapper->SetDefault(isClear);
}

void PlayerData::CheckNewUser19() {
    // Does nothing before the first load. Other versions leave the flag as it is rather than
    // clearing it.
    if (infoWrapper && engine::Application::version() == "1.9") infoWrapper->IsNewUser19(true);
}

double PlayerData::SyncTimeOfLastSave() {
    // Here and in SyncTimeOfStartSession, -1 means that no record is loaded.
    return cashSaveData ? cashSaveData->LastSaveSynchronizedTime : -1;
}
double PlayerData::SyncTimeOfStartSession() {
    return cashSaveData ? cashSaveData->LastSaveStartSession : -1;
}
void PlayerData::SyncTimeOfStartSession(double value) {
    // Changes the record in memory; the value reaches disk with the next Save. Without a record it
    // is dropped.
    if (cashSaveData) cashSaveData->LastSaveStartSession = value;
}
