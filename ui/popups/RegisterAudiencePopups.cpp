/*
 * Hands the audience popups to the component registry, one call per type, when
 * RegisterAudiencePopups is called rather than at static start-up. A new popup of this group needs
 * its header above and its own line below.
 */
#include "ui/popups/RegisterAudiencePopups.h"

#include "engine/ReflectComponent.h"
#include "ui/popups/ConferencePopups.h"
#include "ui/popups/MoneyBoxPopup.h"
#include "ui/popups/NewLevelPopup.h"
#include "ui/popups/NewRankPopup.h"
#include "ui/popups/OfferPopups.h"
#include "ui/popups/QuestionPopup.h"
#include "ui/popups/RankPopup.h"
#include "ui/popups/ViewerOfferPopup.h"
#include "ui/widgets/UIAnswerButton.h"

void RegisterAudiencePopups() {
    using engine::reflect::ComponentRegistry;
    ComponentRegistry::Register<NewLevelPopup>();
    ComponentRegistry::Register<NewRankPopup>();
    ComponentRegistry::Register<RankPopup>();
    ComponentRegistry::Register<MoneyBoxPopup>();
    ComponentRegistry::Register<DonatePopup>();
    ComponentRegistry::Register<SubscriberPopup>();
    ComponentRegistry::Register<SponsorPopup>();
    // The question popup and the money popup share one header but are separate types, so each is
    // registered, as is the answer button the question popup holds references to.
    ComponentRegistry::Register<QuestionPopup>();
    ComponentRegistry::Register<AddMoneyPopup>();
    ComponentRegistry::Register<UIAnswerButton>();
    ComponentRegistry::Register<ConferenceInvitationPopup>();
    ComponentRegistry::Register<ConferenceQuestionPopup>();
    ComponentRegistry::Register<ConferencePopup>();
    ComponentRegistry::Register<AdOfferPopup>();
    ComponentRegistry::Register<DailyVipRewardPopup>();
}
