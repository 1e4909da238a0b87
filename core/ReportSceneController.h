#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Text.h"

// The report scene a failed load opens: it tells the player what a report holds, and its button mails one
// with the saved data.
class ReportSceneController : public engine::Component {
  public:
    engine::Ref<engine::ui::Text> previewLabel;
    void Start() override;
    void SendReport();

    TAPCAST_FIELDS(ReportSceneController, engine::Component, previewLabel)
    TAPCAST_METHODS(ReportSceneController, engine::Component, SendReport)
};
