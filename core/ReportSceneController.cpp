/*
 * Shows what a report on the saved data would contain, and sends one built from freshly fetched
 * bytes.
 */
#include "core/ReportSceneController.h"

#include "data/save/SaveController.h"
#include "services/ReportController.h"

void ReportSceneController::Start() {
    if (previewLabel) previewLabel->SetText(ReportController::Preview(SaveController::GetSaveBytes()));
}

void ReportSceneController::SendReport() {
    ReportController::SendReport(SaveController::GetSaveBytes());
}
