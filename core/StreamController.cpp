#include "core/StreamController.h"

void StreamController::Init() {
    BaseController::Init();
    instance = this;
}

void StreamController::OnDestroyCustom() {
    if (instance == this) instance = nullptr;
}

void StreamController::OnDestroy() {
    BaseController::OnDestroy();
    if (instance == this) instance = nullptr;
}
