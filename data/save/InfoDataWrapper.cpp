/*
 * Writes the streamer's identity into the save record, storing each value before its event so that
 * handlers read the new one.
 */
#include "data/save/InfoDataWrapper.h"

namespace PlayerSaveData {

void InfoDataWrapper::Sex(Data::SexType value) {
    if (infoData->Sex == value) return;
    infoData->Sex = value;
    OnSexChangedEvent.Invoke();
}

void InfoDataWrapper::Skin(Data::SkinType value) {
    infoData->Skin = value;
    OnSkinChangedEvent.Invoke();
}

void InfoDataWrapper::SetDefault(bool /*isClear*/) {
    // The fields are set directly because the setters would raise events.
    infoData->Sex = Data::SexType::Male;
    infoData->Skin = Data::SkinType::tone_3;
    infoData->Nick = "Streamer";
}

}  // namespace PlayerSaveData
