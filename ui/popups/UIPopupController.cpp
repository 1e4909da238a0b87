/*
 * Finds popups by type in two lists, the main canvas's and the conference canvas's, and opens,
 * closes or hides them. Init makes this controller the shared instance, installs the callbacks in
 * UIController::popupSeam, fills both lists and hides what they hold; the static ShowByType and
 * CloseByType work through that instance. Subscribe ties the backdrops to the popups' shade event
 * and forwards their opening and closing to UIController, and UnSubscribe takes this back.
 */
#include "ui/popups/UIPopupController.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "ui/UIController.h"
#include "ui/popups/EventPopup.h"

void UIPopupController::Subscribe() {
    BasePopup::ShadeActiveEvent.Add(this, &UIPopupController::ShadeActiveEventHandler);
    // The token holds one registration only: a second Add would overwrite it and leave the first
    // handler with no way to be removed.
    if (!forwarding_) {
        popupActiveToken_ = BasePopup::PopupActive.Add([](PopupType type, bool open) {
            UIController::PopupActive.Invoke(static_cast<int32_t>(type), open);
        });
        forwarding_ = true;
    }
}

void UIPopupController::UnSubscribe() {
    BasePopup::ShadeActiveEvent.RemoveAll(this);
    if (forwarding_) BasePopup::PopupActive.Remove(popupActiveToken_);
    forwarding_ = false;
    // Only the current instance empties the seam, so a controller that leaves after another has
    // run Init does not cut off its successor.
    if (instance_.get() == this) UIController::popupSeam = {};
}

void UIPopupController::Init() {
    BaseController::Init();
    instance_ = this;
    // The main screen's openers reach the popups through here.
    UIController::popupSeam.show = [](int32_t type) -> engine::Component* {
        // The instance is looked up at each call instead of being captured, so the callback
        // returns null when there is none.
        UIPopupController* controller = UIPopupController::instance();
        return controller ? controller->ShowPopupByType(static_cast<PopupType>(type), {}) : nullptr;
    };
    UIController::popupSeam.isOpened = [] { return BasePopup::IsOpened(); };
    popup.clear();
    popupConference.clear();
    if (parent) {
        for (BasePopup* p : parent->GetComponentsInChildren<BasePopup>(false)) popup.emplace_back(p);
    }
    if (parentConference) {
        for (BasePopup* p : parentConference->GetComponentsInChildren<BasePopup>(false))
            popupConference.emplace_back(p);
    }
    HideAllPopups();
}

BasePopup* UIPopupController::ShowPopupByType(PopupType popupType, const PopupArgs& args) {
    if (IsBoosterPopup(popupType)) OnBoosterPopupOpenedEvent.Invoke(popupType);
    for (const auto& p : popup) {
        if (!p || p->GetPopupType() != popupType) continue;
        // A refusal ends the whole search, so the conference list is not tried either. A popup
        // that does not use the opened parameter may open over another.
        if (p->IsUseOpenedParameter() && BasePopup::IsOpened()) return nullptr;
        BasePopup* opened = p.get();
        opened->Show();
        opened->Init();
        // Arguments come last, so what Init sets up cannot overwrite them.
        opened->SetArguments(args);
        return opened;
    }
    for (const auto& p : popupConference) {
        if (!p || p->GetPopupType() != popupType) continue;
        if (p->IsUseOpenedParameter() && BasePopup::IsOpened()) return nullptr;
        BasePopup* opened = p.get();
        opened->Show();
        opened->Init();
        return opened;
    }
    return nullptr;
}

bool UIPopupController::ClosePopupByType(PopupType popupType, std::function<void()> onClosed) {
    for (const auto& p : popup) {
        if (p && p->GetPopupType() == popupType) {
            // Moving is fine here because the method returns at once; without a match the callback
            // stays untouched.
            p->Hide(std::move(onClosed));
            return true;
        }
    }
    return false;
}

BasePopup* UIPopupController::ShowByType(PopupType popupType, const PopupArgs& args) {
    UIPopupController* registry = instance();
    return registry ? registry->ShowPopupByType(popupType, args) : nullptr;
}

void UIPopupController::CloseByType(PopupType popupType, std::function<void()> then) {
    UIPopupController* registry = instance();
    // The callback is passed as a copy, so it is still whole for the direct call below when
    // nothing was closed.
    if (registry != nullptr && registry->ClosePopupByType(popupType, then)) return;
    if (then) then();
}

void UIPopupController::CloseAndForceAction(PopupType popupType, std::function<void()> onClosed) {
    for (const auto& p : popup) {
        if (!p || p->GetPopupType() != popupType) continue;
        if (UIController::isPopupBlocked) {
            p->Hide(onClosed);
        } else if (onClosed) {
            onClosed();
        }
    }
}

bool UIPopupController::IsBoosterPopup(PopupType popupType) const {
    return std::find(BoosterPopupTypes.begin(), BoosterPopupTypes.end(), popupType) !=
           BoosterPopupTypes.end();
}

void UIPopupController::ShadeSetActive(bool active) {
    // While the event popup is on screen, requests to show and to hide are both ignored and the
    // backdrops stay as they were.
    if (EventPopup::OnScreen) return;
    if (shade) shade->SetActive(active);
    if (shadeConference) shadeConference->SetActive(active);
}

void UIPopupController::HideAllPopups() {
    for (const auto* list : {&popup, &popupConference}) {
        for (const auto& p : *list) {
            if (!p) continue;
            p->ForceFlag = true;
            p->Hide();
        }
    }
    ShadeSetActive(false);
}
