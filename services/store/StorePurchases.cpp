#include "services/store/StorePurchases.h"

#include <algorithm>

#include "data/config/Constants.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "engine/Debug.h"
#include "engine/Preferences.h"
#include "progression/offers/BeginnerPackController.h"

namespace {

constexpr const char* kHardPacks[] = {"hardpack1", "hardpack2", "hardpack3", "hardpack4"};

}  // namespace

StorePurchases::Result StorePurchases::Buy(const std::string& productKey) {
    if (PlayerData::StoreLedger() == nullptr) {
        engine::Debug::LogError("StorePurchases: the saved game is not loaded; " + productKey +
                                " not bought");
        OnRefusedEvent.Invoke(productKey, Result::Failed);
        return Result::Failed;
    }
    const platform::StoreStandIn::Purchase purchase = platform::StoreStandIn::Buy(productKey);
    if (purchase.result != Result::Success) {
        if (purchase.result == Result::Failed)
            engine::Debug::LogWarning("StorePurchases: " + productKey + " failed: " + purchase.error);
        OnRefusedEvent.Invoke(productKey, purchase.result);
        return purchase.result;
    }
    GrantOnce(purchase.purchaseId, purchase.productId);
    return Result::Success;
}

int StorePurchases::DeliverOwed() {
    if (PlayerData::StoreLedger() == nullptr) return 0;
    int granted = 0;
    for (const auto& owed : platform::StoreStandIn::Owed()) {
        if (GrantOnce(owed.purchaseId, owed.productId)) ++granted;
    }
    return granted;
}

bool StorePurchases::IsGranted(const std::string& purchaseId) {
    const auto* ledger = PlayerData::StoreLedger();
    if (ledger == nullptr) return false;
    return std::any_of(ledger->Grants.begin(), ledger->Grants.end(),
                       [&](const auto& g) { return g.PurchaseId == purchaseId; });
}

bool StorePurchases::GrantOnce(const std::string& purchaseId, const std::string& productKey) {
    if (IsGranted(purchaseId)) {
        // Granted and saved before; the store had not heard back yet.
        platform::StoreStandIn::Acknowledge(purchaseId);
        return false;
    }
    ApplyGrant(productKey);
    PlayerData::StoreLedger()->Grants.push_back({purchaseId, productKey});
    // The grant and its ledger line reach the disk in one write; only then is the store told.
    if (!PlayerData::Save()) {
        engine::Debug::LogError("StorePurchases: " + purchaseId +
                                " granted but not saved; the store keeps it owed");
    } else {
        platform::StoreStandIn::Acknowledge(purchaseId);
    }
    engine::Debug::Log("StorePurchases: granted " + productKey + " (" + purchaseId + ")");
    OnGrantedEvent.Invoke(productKey);
    // The spin turns only once the spin it owes is on disk with the ledger line; a spin turned before
    // that save would be turned again after a kill.
    if (productKey == "super_spin") OnPremiumSpinBoughtEvent.Invoke();
    return true;
}

bool StorePurchases::ApplyGrant(const std::string& productKey) {
    auto* resources = PlayerData::ResourcesWrapper();
    auto* settings = PlayerData::PlayerSettingsWrapper();
    if (resources == nullptr || settings == nullptr) return false;
    for (int i = 0; i < 4; ++i) {
        if (productKey == kHardPacks[i]) {
            settings->HadPurchases(true);
            return resources->AddCurrency(Data::CurrencyType::Hard, Data::Constants::IAPHardAmount(i));
        }
    }
    if (productKey == "noads") {
        settings->HadPurchases(true);
        settings->SetAdsEnable(false);
        return true;
    }
    if (productKey == "noads_2") {
        settings->HadPurchases(true);
        settings->SetAds2Enable(false);
        return true;
    }
    if (productKey == "beginnerpack") {
        settings->HadPurchases(true);
        return BeginnerPackController::GrantPack();
    }
    if (productKey == "super_spin") {
        // Owed to the slot machine until it turns; the machine takes it off when it spins.
        auto* ledger = PlayerData::StoreLedger();
        if (ledger == nullptr) return false;
        ++ledger->PendingPremiumSpins;
        return true;
    }
    engine::Debug::LogError("StorePurchases: unknown product " + productKey);
    return false;
}
