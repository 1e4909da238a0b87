#pragma once

#include "engine/Component.h"
#include "engine/ReflectComponent.h"

// The report scene a failed load opens: its button mails a report with the saved data.
class ReportSceneController : public engine::Component {
  public:
    void SendReport();

    TAPCAST_FIELDS(ReportSceneController, engine::Component)
    TAPCAST_METHODS(ReportSceneController, engine::Component, SendReport)
};
