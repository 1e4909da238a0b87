#pragma once

#include <string>

#include "data/save/SaveData.h"
#include "engine/Event.h"

namespace PlayerSaveData {

// The streamer's saved identity and the one-time flags of the save.
class InfoDataWrapper {
  public:
    // Raised only when the sex really changes.
    engine::Event<> OnSexChangedEvent;
    // Raised on every write of the skin, changed or not.
    engine::Event<> OnSkinChangedEvent;

    explicit InfoDataWrapper(SaveData::InfoData& data) : infoData(&data) {}

    Data::SexType Sex() const { return infoData->Sex; }
    void Sex(Data::SexType value);
    Data::SkinType Skin() const { return infoData->Skin; }
    void Skin(Data::SkinType value);
    const std::string& Nick() const { return infoData->Nick; }
    void Nick(const std::string& value) { infoData->Nick = value; }
    bool IsMigrated() const { return infoData->IsMigrated; }
    void IsMigrated(bool value) { infoData->IsMigrated = value; }
    bool IsLanguageInited() const { return infoData->IsLanguageInited; }
    void IsLanguageInited(bool value) { infoData->IsLanguageInited = value; }
    const std::string& StartVersion() const { return infoData->StartVersion; }
    void StartVersion(const std::string& value) { infoData->StartVersion = value; }
    bool IsNewUser19() const { return infoData->isNewUser19; }
    void IsNewUser19(bool value) { infoData->isNewUser19 = value; }
    bool IsExperimentalVersion() const { return infoData->StartVersion == "1.14"; }
    // Male, tone_3, "Streamer", without events, for either strength of reset.
    void SetDefault(bool isClear);

  private:
    SaveData::InfoData* infoData;
};

}  // namespace PlayerSaveData
