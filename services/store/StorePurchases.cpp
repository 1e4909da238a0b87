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

// The tick handler that hands out kept grants; on the tick only while the ledger keeps one.
std::optional<engine::Event<>::Token>& Watcher() {
    static std::optional<engine::Event<>::Token> token;
    return token;
}

void StopWatching() {
    if (Watcher()) Metronome::TactPassedEvent.Remove(*Watcher());
    Watcher().reset();
}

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
    // Also what an earlier run kept: the save just loaded may hold it.
    WatchPending();
    return granted;
}

bool StorePurchases::IsGranted(const std::string& purchaseId) {
    const auto* ledger = PlayerData::StoreLedger();
    if (ledger == nullptr) return false;
    return std::any_of(ledger->Grants.begin(), ledger->Grants.end(),
                       [&](const auto& g) { return g.PurchaseId == purchaseId; });
}

bool StorePurchases::IsPending(const std::string& purchaseId) {
    const auto* ledger = PlayerData::StoreLedger();
    if (ledger == nullptr) return false;
    return std::any_of(ledger->Grants.begin(), ledger->Grants.end(),
                       [&](const auto& g) { return g.PurchaseId == purchaseId && g.Pending; });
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

bool StorePurchases::HasTaker(const std::string& grantKey) {
    if (grantKey != "super_spin") return true;
    // The slot machine listens while its scene runs; a scene change takes it down.
    if (MainController::OnPremiumSpinBoughtEvent.Empty() || MainController::isSceneChanging) return false;
    // It holds a spin it cannot turn yet only in memory: it takes one while the player is at it and its
    // reels are free, and turns it there and then.
    const auto* machine = engine::GameObject::FindObjectOfType<SlotMachineController>();
    if (machine == nullptr) return true;  // another listener takes it as it comes
    return machine->IsSlotMachinePopupOpened() && machine->slotMachine && machine->slotMachine->IsReady() &&
           machine->IsRewardIssued();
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
    const std::string key = GrantKey(productKey);
    const bool kept = !HasTaker(key);
    bool granted = false;
    if (kept) {
        // Every purchase counts as one at once, even one still waiting for its taker.
        if (auto* settings = PlayerData::PlayerSettingsWrapper()) settings->HadPurchases(true);
    } else {
        granted = ApplyGrant(key);
    }
    PlayerData::StoreLedger()->Grants.push_back({purchaseId, productKey, kept});
    // The grant and its ledger line reach the disk in one write; only then is the store told.
    if (!PlayerData::Save()) {
        engine::Debug::LogError("StorePurchases: " + purchaseId +
                                " granted but not saved; the store keeps it owed");
    } else {
        platform::StoreStandIn::Acknowledge(purchaseId);
    }
    if (kept) {
        engine::Debug::Log("StorePurchases: " + productKey + " (" + purchaseId +
                           ") bought; kept until it can be handed out");
        WatchPending();
        return true;
    }
    engine::Debug::Log("StorePurchases: granted " + productKey + " (" + purchaseId + ")");
    if (granted) OnGrantedEvent.Invoke(key);
    return true;
}

bool StorePurchases::HasPending() {
    const auto* ledger = PlayerData::StoreLedger();
    return ledger != nullptr &&
           std::any_of(ledger->Grants.begin(), ledger->Grants.end(), [](const auto& g) { return g.Pending; });
}

void StorePurchases::WatchPending() {
    if (!HasPending()) return;
    // Added afresh each time: a handler someone cleared off the tick is not taken for a running one.
    StopWatching();
    Watcher() = Metronome::TactPassedEvent.Add([] { HandOutPending(); });
}

int StorePurchases::HandOutPending() {
    const int handed = HandOutPendingNow();
    if (!HasPending()) StopWatching();
    return handed;
}

int StorePurchases::HandOutPendingNow() {
    auto* ledger = PlayerData::StoreLedger();
    if (ledger == nullptr) return 0;
    std::vector<std::string> keys;
    for (auto& grant : ledger->Grants) {
        if (!grant.Pending) continue;
        const std::string key = GrantKey(grant.ProductKey);
        // One of a kind per round: the slot machine turns one spin at a time.
        if (!HasTaker(key) || std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        grant.Pending = false;
        keys.push_back(key);
        engine::Debug::Log("StorePurchases: handing out " + grant.ProductKey + " (" + grant.PurchaseId + ")");
    }
    if (keys.empty()) return 0;
    // Handed out before the save: a taker that acts at once (a spin saves itself) saves the ledger with it.
    std::vector<std::string> granted;
    for (const std::string& key : keys)
        if (ApplyGrant(key)) granted.push_back(key);
    if (!PlayerData::Save()) engine::Debug::LogError("StorePurchases: the save after a hand-out failed");
    for (const std::string& key : granted) OnGrantedEvent.Invoke(key);
    return static_cast<int>(keys.size());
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
        HandOut(productKey);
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
