#include "core/MainController.h"

#include "data/config/Constants.h"
#include "data/save/PlayerData.h"
#include "services/store/StoreItems.h"
#include "services/store/StorePurchases.h"

namespace {

constexpr const char* kHardPacks[] = {"hardpack1", "hardpack2", "hardpack3", "hardpack4"};

}  // namespace

int MainController::GetAmountInt(int offerIndex) {
    return Data::Constants::IAPHardAmount(offerIndex);
}

MainController::GrantResult MainController::OnSuccess(const std::string& productId) {
    GrantResult result;
    result.granted = StorePurchases::ApplyGrant(productId);
    // The grant is on disk before anything is shown or handed out: a kill after this point loses nothing,
    // and the store's delivery is found in the ledger and not granted twice.
    result.saved = PlayerData::Save();
    if (!result.granted) return result;
    const std::string key = StorePurchases::GrantKey(productId);
    for (int i = 0; i < 4; ++i) {
        if (key == kHardPacks[i])
            OnSuccessEvent.Invoke(static_cast<Data::StoreOfferType>(i + 1), Data::CurrencyType::Hard,
                                  GetAmountInt(i));
    }
    if (key == "beginnerpack") OnSuccessBeginnerPackEvent.Invoke();
    StorePurchases::OnGrantedEvent.Invoke(key);
    StorePurchases::HandOut(key);
    return result;
}
