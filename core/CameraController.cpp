#include "core/CameraController.h"

#include "data/PlayerData.h"
#include "data/StatisticDataWrapper.h"
#include "engine/Input.h"
#include "ui/UIController.h"

void CameraController::CustomeUpdate() {
    if (engine::Input::touchCount() > 1) return;
    if (!engine::Input::GetMouseButtonUp(0) || UIController::isPopupBlocked) return;
    if (auto* statistics = PlayerData::StatisticWrapper()) statistics->AddClickCount(1);
    OnClickEvent.Invoke(engine::Input::mousePosition());
}
