#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/save/InfoDataWrapper.h"
#include "data/save/PlayerSettingsWrapper.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "data/save/SaveData.h"
#include "data/save/SaveManagerBase.h"
#include "data/save/StatisticDataWrapper.h"
#include "data/save/TimersDataWrapper.h"
#include "engine/Event.h"

// The static facade of the live save: loads the one record, holds its wrappers and saves it.
class PlayerData {
  public:
    static engine::Event<> OnPlayerDataInitedEvent;

    // Loads the record and builds the wrappers. On a record that cannot be read (and no readable last good
    // copy) logs the reason, asks for the report scene and returns false; nothing stored is overwritten.
    static bool Load();
    static bool Init() { return Load(); }
    // Stamps the record with the server clock and writes it. False, logged, when storage failed; the next
    // save writes everything again.
    [[nodiscard]] static bool Save();
    // Full reset (first play session, developer reset) when isClear, prestige reset otherwise.
    static void SetDefault(bool isClear);
    static void CheckNewUser19();

    static bool IsInited() { return isInited; }
    // Why the last Load failed (empty after a successful one), for the report and a headless run's exit.
    static const std::string& LoadFailure() { return loadFailure; }
    // Drops the loaded record and its wrappers, as before the first Load (tests).
    static void ResetForTests();
    static double SyncTimeOfLastSave();
    static double SyncTimeOfStartSession();
    static void SyncTimeOfStartSession(double value);

    // nullptr before Load.
    static PlayerSaveData::InfoDataWrapper* InfoWrapper() { return infoWrapper.get(); }
    static PlayerSaveData::StatisticDataWrapper* StatisticWrapper() { return statisticWrapper.get(); }
    static PlayerSaveData::ProgressDataWrapper* ProgressWrapper() { return progressWrapper.get(); }
    // Counts the times the wrappers were built or dropped: what a cache of the live record keys on (a new
    // wrapper may take the address of one dropped before it).
    static uint64_t LoadCount() { return loadCount; }
    static PlayerSaveData::ResourcesDataWrapper* ResourcesWrapper() { return resourcesWrapper.get(); }
    static PlayerSaveData::TimersDataWrapper* TimersWrapper() { return timersWrapper.get(); }
    static ::PlayerSettingsWrapper* PlayerSettingsWrapper() { return playerSettingsWrapper.get(); }
    static ::PlayerSettingsWrapper* PlayerSettingsWrapper_() { return playerSettingsWrapper.get(); }

    // The record in memory (read-only view, for reports and tools).
    static const PlayerSaveData::SaveData::SaveData& CashSaveData() { return *cashSaveData; }
    // The store's ledger of granted purchases in the live record; nullptr before Load.
    static PlayerSaveData::SaveData::StoreData* StoreLedger() {
        return cashSaveData ? &cashSaveData->StoreData : nullptr;
    }

    static void InitWrappers();
    static void CheckForMigrateData();
    static void CheckForFirstSession();

  private:
    static std::unique_ptr<PlayerSaveData::SaveData::SaveManagerBase> saveManager;
    static PlayerSaveData::SaveData::SaveData* cashSaveData;
    static bool isInited;
    static inline uint64_t loadCount = 0;
    static std::string loadFailure;
    static std::unique_ptr<PlayerSaveData::InfoDataWrapper> infoWrapper;
    static std::unique_ptr<PlayerSaveData::StatisticDataWrapper> statisticWrapper;
    static std::unique_ptr<PlayerSaveData::ProgressDataWrapper> progressWrapper;
    static std::unique_ptr<PlayerSaveData::ResourcesDataWrapper> resourcesWrapper;
    static std::unique_ptr<PlayerSaveData::TimersDataWrapper> timersWrapper;
    static std::unique_ptr<::PlayerSettingsWrapper> playerSettingsWrapper;
};
