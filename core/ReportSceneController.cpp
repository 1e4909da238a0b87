#include "core/ReportSceneController.h"

#include "data/save/SaveController.h"
#include "services/ReportController.h"

void ReportSceneController::SendReport() {
    ReportController::SendReport(SaveController::GetSaveBytes());
}
