/*
 * Registers the components of the quest, slot machine and roulette screens, together with the
 * no-ads and premium spin offers. The work is a plain run of calls with no conditions, made when
 * the function is called and not by static initialisers.
 */
#include "ui/popups/RegisterGamesPopups.h"

#include "engine/ReflectComponent.h"
#include "ui/popups/AdsSpinPanel.h"
#include "ui/popups/NoAdsOfferPopup.h"
#include "ui/popups/NoAdsSuccessPopup.h"
#include "ui/popups/PremiumSpinPopup.h"
#include "ui/popups/QuestPopups.h"
#include "ui/popups/RoulettePopup.h"
#include "ui/popups/SlotMachinePopup.h"
#include "ui/widgets/GamesButtons.h"
#include "ui/widgets/QuestViews.h"
#include "ui/widgets/NoAdsButton.h"
#include "ui/widgets/RouletteLight.h"
#include "ui/widgets/SlotMachineChangableView.h"
#include "ui/widgets/StepAnimation.h"

void RegisterGamesPopups() {
    using engine::reflect::ComponentRegistry;
    // The widgets a screen is built from are registered as well as the popups, because Register
    // works on one type at a time and registering a popup here does not name its parts.
    ComponentRegistry::Register<UIQuestSlot>();
    ComponentRegistry::Register<SlotController>();
    ComponentRegistry::Register<UIQuestListElement>();
    ComponentRegistry::Register<QuestListPopup>();
    ComponentRegistry::Register<ChellangeOfferPopup>();
    ComponentRegistry::Register<ChellangeRewardPopup>();
    ComponentRegistry::Register<RouletteLight>();
    ComponentRegistry::Register<SpinPanel>();
    ComponentRegistry::Register<BuySpinElement>();
    ComponentRegistry::Register<BuySpinPopup>();
    ComponentRegistry::Register<SlotMachineRewardPopupContent>();
    ComponentRegistry::Register<SlotMachineRewardPopup>();
    ComponentRegistry::Register<StepAnimation>();
    ComponentRegistry::Register<SlotMachineChangableView>();
    ComponentRegistry::Register<SlotMachinePopup>();
    // A type added to these screens needs both its include and its own call; the include alone
    // registers nothing.
    ComponentRegistry::Register<AdsSpinPanel>();
    ComponentRegistry::Register<UIVisualItem>();
    ComponentRegistry::Register<Roulette>();
    ComponentRegistry::Register<RoulettePopup>();
    ComponentRegistry::Register<GamesButtons>();
    // The offers outside the store: the product button, the no-ads offer and the premium spin.
    ComponentRegistry::Register<NoAdsButton>();
    ComponentRegistry::Register<NoAdsOfferPopup>();
    ComponentRegistry::Register<NoAdsSuccessPopup>();
    ComponentRegistry::Register<PremiumSpinPopup>();
}
