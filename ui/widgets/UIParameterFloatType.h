#pragma once

#include "data/save/SaveDataEnums.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Text.h"

namespace PlayerSaveData {
class ProgressDataWrapper;
}

template <>
struct engine::reflect::EnumNames<Data::AudienceType> {
    static constexpr std::string_view names[] = {"Viewers", "Subscribers", "Sponsors"};
};

// A label with one audience count (viewers, subscribers or sponsors) in the short number format, kept up
// to date as that audience changes.
class UIParameterFloatType : public engine::Component {
  public:
    Data::AudienceType currentType = Data::AudienceType::Viewers;
    engine::Ref<engine::ui::Text> amountLabel;
    TAPCAST_FIELDS(UIParameterFloatType, engine::Component, currentType, amountLabel)

    void Awake() override;
    void OnDestroy() override;
    // The audience of `type` changed; other audiences than currentType are ignored.
    void RefreshLabel(Data::AudienceType type);

  private:
    // The wrapper listened to, so the same one is left (a reloaded save brings a new one).
    PlayerSaveData::ProgressDataWrapper* progress_ = nullptr;
};
