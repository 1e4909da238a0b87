/*
 * Keeps one flag as the guard of the teardown, so whichever comes first, scene change or object
 * destruction, the subscriptions are undone just once.
 */
#include "core/BaseController.h"

#include "core/MainController.h"

void BaseController::Init() {
    Subscribe();
    MainController::PreloadSceneEvent.Add(this, &BaseController::Destroy);
    hooked_ = true;
}

void BaseController::Destroy() {
    if (!hooked_) return;
    hooked_ = false;
    MainController::PreloadSceneEvent.Remove(this, &BaseController::Destroy);
    UnSubscribe();
    OnDestroyCustom();
}

void BaseController::OnDestroy() {
    Destroy();
}
