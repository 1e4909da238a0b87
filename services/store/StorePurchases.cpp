#include "services/store/StorePurchases.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "core/MainController.h"
#include "core/Metronome.h"
#include "data/config/Constants.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "progression/offers/BeginnerPackController.h"
#include "progression/slots/SlotMachineController.h"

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

std::string StorePurchases::GrantKey(const std::string& productId) {
    if (productId == "beginnerpack_offer") return "beginnerpack";
    constexpr std::string_view suffix = "_b";
    if (productId.size() > suffix.size() && productId.ends_with(suffix)) {
        std::string plain = productId.substr(0, productId.size() - suffix.size());
        // Only the forms of products the game knows; "beginnerpack_b" is no product of ours.
        if (plain != "beginnerpack" && plain != "beginnerpack_offer") return plain;
    }
    return productId;
}

void StorePurchases::HandOut(const std::string& grantKey) {
    if (grantKey != "super_spin") return;
    if (!OnPremiumSpinBoughtEvent.Empty()) {
        OnPremiumSpinBoughtEvent.Invoke();
    } else {
        MainController::OnPremiumSpinBoughtEvent.Invoke();
    }
}

bool StorePurchases::GrantOnce(const std::string& purchaseId, const std::string& productKey) {
    if (IsGranted(purchaseId)) {
        // Granted and saved before; the store had not heard back yet.
        platform::StoreStandIn::Acknowledge(purchaseId);
        return false;
    }
    // The ledger line goes in first, so the one save of the grant (MainController::OnSuccess) writes both:
    // a premium spin is kept as owed in it until the slot machine turns it, so its taker need not be on the
    // scene now.
    PlayerData::StoreLedger()->Grants.push_back({purchaseId, productKey});
    const MainController::GrantResult grant = MainController::OnSuccess(productKey);
    // Only a grant on disk is confirmed to the store: the save is put on disk before the store hears of it.
    std::string syncError;
    const bool onDisk = grant.saved && engine::Preferences::Save(&syncError);
    if (!onDisk) {
        engine::Debug::LogError("StorePurchases: " + purchaseId +
                                " granted but not saved; the store keeps it owed");
    } else {
        platform::StoreStandIn::Acknowledge(purchaseId);
    }
    engine::Debug::Log("StorePurchases: granted " + productKey + " (" + purchaseId + ")");
    return true;
}

bool StorePurchases::ApplyGrant(const std::string& productId) {
    auto* resources = PlayerData::ResourcesWrapper();
    auto* settings = PlayerData::PlayerSettingsWrapper();
    if (resources == nullptr || settings == nullptr) return false;
    // Every grant, even of an id the game does not know, marks the player as one who bought.
    settings->HadPurchases(true);
    const std::string productKey = GrantKey(productId);
    for (int i = 0; i < 4; ++i) {
        if (productKey == kHardPacks[i])
            return resources->AddCurrency(Data::CurrencyType::Hard, Data::Constants::IAPHardAmount(i));
    }
    if (productKey == "noads") {
        settings->SetAdsEnable(false);
        return true;
    }
    if (productKey == "noads_2") {
        settings->SetAds2Enable(false);
        return true;
    }
    if (productKey == "beginnerpack") return BeginnerPackController::GrantPack();
    if (productKey == "super_spin") {
        // Owed to the slot machine until it turns; the machine takes it off when it spins. It is handed
        // out (HandOut) once this is saved.
        auto* ledger = PlayerData::StoreLedger();
        if (ledger == nullptr) return false;
        ++ledger->PendingPremiumSpins;
        return true;
    }
    if (productKey == "week_subscription" || productKey == "month_subscription" ||
        productKey == "year_subscription") {
        if (settings->IsSubscriptionActive()) return true;
        settings->SubscriptionEnable(true);
        // The daily VIP reward counts play days from here.
        if (auto* progress = PlayerData::ProgressWrapper(); progress && !progress->HasVipPlayDayTimer())
            progress->StartVipPlayDayTimer();
        return true;
    }
    engine::Debug::LogWarning("StorePurchases: unknown product " + productId + "; nothing granted");
    return false;
}
