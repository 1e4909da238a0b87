#pragma once

#include <functional>
#include <vector>

#include "core/BaseController.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "ui/popups/BasePopup.h"
#include "ui/popups/Shade.h"

// The popups of one location scene, found under the main canvas's and the conference canvas's popup
// parents and opened and closed by type. One counted popup at a time: a request that meets an open one is
// refused (null) and the caller decides what to do. Both backdrops always switch together.
class UIPopupController : public BaseController {
  public:
    static inline engine::Event<PopupType> OnBoosterPopupOpenedEvent;

    engine::Ref<Shade> shade;
    engine::Ref<engine::GameObject> parent;
    engine::Ref<Shade> shadeConference;
    engine::Ref<engine::GameObject> parentConference;
    TAPCAST_FIELDS(UIPopupController, BaseController, shade, parent, shadeConference, parentConference)

    std::vector<engine::Ref<BasePopup>> popup;
    std::vector<engine::Ref<BasePopup>> popupConference;
    const std::vector<PopupType> BoosterPopupTypes{
        PopupType::question,   PopupType::Donate,  PopupType::ConferenceInvitation,
        PopupType::Subscriber, PopupType::AdOffer, PopupType::NewSponsor};

    void Subscribe() override;
    void UnSubscribe() override;
    void Init() override;

    // Opens the popup of that type: null when none serves it or a counted popup is open.
    BasePopup* ShowPopupByType(PopupType popupType, const PopupArgs& args = {});
    // Closes the first popup of that type in the main list; onClosed runs once it has closed. False (and
    // onClosed never runs) when no popup serves the type.
    bool ClosePopupByType(PopupType popupType, std::function<void()> onClosed = nullptr);
    // Through the scene's registry: the popup shown, or null when it was refused or there is no registry.
    static BasePopup* ShowByType(PopupType popupType, const PopupArgs& args = {});
    // Closes the popup of that type; then runs once it has closed, or at once when none serves the type.
    static void CloseByType(PopupType popupType, std::function<void()> then = nullptr);
    // Closes every popup of that type when something covers the screen; otherwise runs onClosed at once.
    void CloseAndForceAction(PopupType popupType, std::function<void()> onClosed = nullptr);
    bool IsBoosterPopup(PopupType popupType) const;
    void ShadeSetActive(bool active);
    void HideAllPopups();
    void ShadeActiveEventHandler(bool isShowShade) { ShadeSetActive(isShowShade); }
    void MoneyPopupChangeActivityHandler(bool activity) { ShadeSetActive(activity); }

    // The live registry of the scene, or null.
    static UIPopupController* instance() { return instance_.get(); }

  private:
    static inline engine::Ref<UIPopupController> instance_;
    // Forwards the popups' open and close to the main screen.
    engine::Event<PopupType, bool>::Token popupActiveToken_ = 0;
    bool forwarding_ = false;
};
