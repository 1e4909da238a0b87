/*
 * Fills the engine's component registry with the classes that the game's screens and effects are
 * built from. One function does it in a single pass without branches: it registers the sound,
 * effect and basic widget classes itself, hands the popup families to their own registration
 * functions, then adds the remaining widgets and the scene extras. Classes are passed as template
 * arguments, so no component object has to exist when it runs. The function keeps no state of its
 * own and returns nothing; its results are left in the registry.
 */
#include "ui/RegisterUiComponents.h"

#include "ui/popups/StorePopup.h"

#include "core/FXController.h"
#include "core/FlyingVisualIcon.h"
#include "core/InfoBubble.h"
#include "core/InputController.h"
#include "core/LightPulsar.h"
#include "core/ShadowSwitcher.h"
#include "core/MainMusicController.h"
#include "core/SoundController.h"
#include "core/TapFX.h"
#include "core/TapGenerator.h"
#include "core/TapSourceSingleton.h"
#include "core/playanim.h"
#include "engine/ReflectComponent.h"
#include "ui/popups/BasePopup.h"
#include "ui/popups/RegisterUpgradePopups.h"
#include "ui/popups/RegisterGamesPopups.h"
#include "ui/popups/RegisterAudiencePopups.h"
#include "ui/popups/RegisterServicesPopups.h"
#include "ui/popups/RegisterStreamerPopups.h"
#include "ui/popups/Shade.h"
#include "ui/popups/StreamPopups.h"
#include "ui/popups/UIPopupController.h"
#include "ui/widgets/RoundedRect.h"
#include "ui/widgets/UIButtonAdsSetup.h"
#include "ui/widgets/UIButtonAnimate.h"
#include "ui/widgets/UIButtonBase.h"
#include "ui/widgets/UIButtonCustomColors.h"
#include "ui/widgets/ScrollRectReset.h"
#include "ui/widgets/UIRewardButton.h"
#include "ui/widgets/CustomPointerEvent.h"
#include "ui/widgets/OnEnableTargetDisabler.h"
#include "ui/widgets/UIBoosterButton.h"
#include "ui/widgets/UIEventButton.h"
#include "ui/widgets/UIHeightCorrector.h"
#include "ui/widgets/UIParameterFloatType.h"
#include "ui/widgets/UIWightCorrector.h"

#include "core/CatController.h"
#include "core/VipController.h"
#include "core/EventsVisualController.h"
#include "core/RateUsController.h"

void RegisterUiComponents() {
    using engine::reflect::ComponentRegistry;
    // A class inside a namespace is given its bare name as text, here without SoundAndMusicTools.
    // The text is not tied to the class, so renaming the class in code leaves this name unchanged
    // until the text is edited too.
    ComponentRegistry::Register<SoundAndMusicTools::SoundController>("SoundController");
    ComponentRegistry::Register<SoundAndMusicTools::Sound3DItem>("Sound3DItem");
    ComponentRegistry::Register<SoundAndMusicTools::MainMusicController>("MainMusicController");
    ComponentRegistry::Register<SoundAndMusicTools::TapSourceSingleton>("TapSourceSingleton");
    ComponentRegistry::Register<SoundAndMusicTools::TapSound>("TapSound");
    // Without a text argument the registry has only the type itself to go by.
    ComponentRegistry::Register<FXController>();
    ComponentRegistry::Register<CustomFXBase>();
    ComponentRegistry::Register<FXMoneyBlast>();
    ComponentRegistry::Register<TapFX>();
    ComponentRegistry::Register<TapGenerator>();
    ComponentRegistry::Register<StreamTapGenerator>();
    ComponentRegistry::Register<FlyingVisualIcon>();
    ComponentRegistry::Register<InfoBubble>();
    ComponentRegistry::Register<LightPulsar>();
    ComponentRegistry::Register<ShadowSwitcher>();
    ComponentRegistry::Register<InputController>();
    ComponentRegistry::Register<playanim>();
    // The spelling is the class's own, so it has to stay as it is here for the template argument
    // to compile.
    ComponentRegistry::Register<PEDestoryTimed>();
    ComponentRegistry::Register<ScrollRectReset>();
    ComponentRegistry::Register<UIButtonSetup>();
    ComponentRegistry::Register<UIButtonAdsSetup>();
    ComponentRegistry::Register<UIButtonBase>();
    ComponentRegistry::Register<UIButtonCustomColors>();
    ComponentRegistry::Register<UIButtonAnimate>();
    ComponentRegistry::Register<UIRewardButton>();
    ComponentRegistry::Register<Default::RoundedRect>("RoundedRect");
    ComponentRegistry::Register<BasePopup>();
    ComponentRegistry::Register<Shade>();
    ComponentRegistry::Register<UIPopupController>();
    // The popup families are registered through one function each, so a popup added to a family
    // needs no new line here.
    RegisterUpgradePopups();
    RegisterGamesPopups();
    RegisterAudiencePopups();
    RegisterServicesPopups();
    RegisterStorePopups();
    // This call and the similarly named RegisterStreamPopups are two separate functions; removing
    // one as a duplicate would lose what it registers.
    RegisterStreamerComponents();
    RegisterStreamPopups();
    // The side widgets and layout helpers of the main screen.
    ComponentRegistry::Register<UIHeightCorrector>();
    // UIController reads this class's current instance when the bottom banner moves the panels,
    // and refits the popups only if the applied banner size differs from the banner's present
    // height.
    ComponentRegistry::Register<UIHeightCorrectorForBanner>();
    ComponentRegistry::Register<UIWightCorrector>();
    ComponentRegistry::Register<OnEnableTargetDisabler>();
    ComponentRegistry::Register<CustomPointerEvent>();
    ComponentRegistry::Register<UIParameterFloatType>();
    ComponentRegistry::Register<UIBoosterButton>();
    ComponentRegistry::Register<UIAdOfferButton>();
    ComponentRegistry::Register<UISponsorButton>();
    ComponentRegistry::Register<UISubscriberButton>();
    ComponentRegistry::Register<UIEventButton>();
    // Scene extras: the cat, the seasonal decorations, the rate-us timing.
    ComponentRegistry::Register<CatController>();
    ComponentRegistry::Register<VipController>();
    ComponentRegistry::Register<PlayerPrefsCleaner>();
    ComponentRegistry::Register<CatFigureView>();
    ComponentRegistry::Register<EventsVisualController>();
    ComponentRegistry::Register<RateUsController>();
}
