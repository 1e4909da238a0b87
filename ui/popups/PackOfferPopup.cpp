#include "ui/popups/PackOfferPopup.h"

#include <cmath>

#include "data/localization/LocalizeTextCulture.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "services/FirebaseAnalytics.h"
#include "ui/UIController.h"
#include "ui/popups/UIPopupController.h"

using Kestrova::Localization::Localizator;

namespace {

const engine::Color kWhite{1, 1, 1, 1};
const engine::Color kDarkRed{0.643f, 0, 0, 1};

void ColourPrice(engine::ui::Text* label, int amount) {
    const auto* resources = PlayerData::ResourcesWrapper();
    if (label) label->color = resources && resources->HardCurrency() >= amount ? kWhite : kDarkRed;
}

}  // namespace

// ---- pack offer ----

void PackOfferPopup::SetArguments(const PopupArgs& args) {
    packInfo.reset();
    if (args.empty()) {
        packInfo = GetAvailablePack("");
    } else if (const auto* name = std::any_cast<std::string>(&args[0])) {
        packInfo = GetAvailablePack(*name);
    } else if (const auto* info = std::any_cast<StorePacksController::PackInfo>(&args[0])) {
        packInfo = *info;
    }
    if (!packInfo) {
        Hide();
        return;
    }
    ShowPack(*packInfo);
}

void PackOfferPopup::ShowPack(const StorePacksController::PackInfo& info) {
    const std::string name = StorePacksController::PackName(info.Type);
    if (title)
        title->SetText(Kestrova::Localization::LocalizeTextCulture::ToUpper(
            engine::FormatOrKeep(Localizator::localized("pack_name"), {name})));
    if (vygoda) {
        std::string text;
        if (info.TotalPrice > 0) {
            const float p = std::nearbyint(
                (1.0f - static_cast<float>(info.Price) / static_cast<float>(info.TotalPrice)) * 100.0f);
            if (p >= 1.0f)
                text = engine::FormatOrKeep(Localizator::localized("pack_profit"),
                                            {int64_t{static_cast<int>(p)}});
        }
        vygoda->SetText(text);
    }
    if (buyButton) buyButton->SetText(std::to_string(info.Price));
    if (price) price->SetText(std::to_string(info.Price));
    ColourPrice(price.get(), info.Price);
    if (sendAnalytics) FirebaseAnalytics::SendPacksOfferEvent(Data::OfferType::Shown, name);
}

void PackOfferPopup::OnBuyClick() {
    if (!packInfo || IsClosing()) return;
    const StorePacksController::PackInfo info = *packInfo;
    const std::string name = StorePacksController::PackName(info.Type);
    if (!StorePacksController::BuyPack(info)) {
        // Short of bitz: the store's currency page instead, and no "Accepted".
        Hide([] { UIController::OpenStorePopup(0); });
        return;
    }
    if (sendAnalytics) FirebaseAnalytics::SendPacksOfferEvent(Data::OfferType::Accepted, name);
    Hide();
    OnBought.Invoke();
}

void PackOfferPopup::OnCloseClick() {
    if (IsClosing()) return;
    if (sendAnalytics && packInfo)
        FirebaseAnalytics::SendPacksOfferEvent(Data::OfferType::Declined,
                                               StorePacksController::PackName(packInfo->Type));
    Hide();
}

void PackOfferPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    OnCloseClick();
}
