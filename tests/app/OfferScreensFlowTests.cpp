// The offers outside the store as a player meets them: the no-ads offer pushed by the offer scheduler and
// taken or refused, played by the real program from scripts; the premium spin of the slot machine, which
// needs server time, played in the real game with a local time server.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameBoot.h"
#include "app/SavedGame.h"
#include "app/AdsGameTest.h"
#include "app/NoAdsOfferScript.h"
#include "app/ScriptPlay.h"
#include "app/UiProbe.h"
#include "core/TimeSyncer.h"
#include "data/config/Keys.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Application.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "platform/ConsentService.h"
#include "platform/StoreStandIn.h"
#include "services/store/StorePrice.h"
#include "progression/slots/SlotMachineController.h"
#include "progression/slots/SlotMachineRewards.h"
#include "support/LocalHttpServer.h"
#include "ui/UIController.h"
#include "ui/popups/PremiumSpinPopup.h"
#include "ui/popups/UIPopupController.h"

#if __has_include("app/desktop/DesktopPlayer.h")
#include "app/desktop/DesktopPlayer.h"
#define OFFERS_CAN_SCREENSHOT 1
#endif

namespace {

using scriptplay::Played;
using scriptplay::Script;

class OfferScreensFlow : public scriptplay::NoAdsOfferScriptTest {};

TEST_F(OfferScreensFlow, TheNoAdsOfferTakenSwitchesAdsOffOnceAndIsNotOfferedAgain) {
    const Played took = Tapcast("--consent accept --script " + Script("offer-noads-take.txt"));
    ASSERT_EQ(took.exitCode, 0) << took.out << took.err;
    const nlohmann::json save = LastSave(took);
    ASSERT_TRUE(save.is_object()) << took.out;
    // On disk: the perk, its interstitial block and free rewards, and one ledger line for one purchase.
    EXPECT_EQ(save["PlayerSettingsData"]["NoAds"], true);
    EXPECT_EQ(save["PlayerSettingsData"]["IsInterstitialBlocked"], true);
    EXPECT_EQ(save["PlayerSettingsData"]["IsFreeReward"], true);
    ASSERT_EQ(save["StoreData"]["Grants"].size(), 1u);
    EXPECT_EQ(save["StoreData"]["Grants"][0]["ProductKey"], "noads");
    const auto purchase = save["StoreData"]["Grants"][0]["PurchaseId"];

    // The next start: nothing left to offer, and the store delivers nothing twice.
    const Played again = Tapcast("--consent accept --script " + Script("offer-noads-again.txt"));
    ASSERT_EQ(again.exitCode, 0) << again.out << again.err;
    const nlohmann::json later = LastSave(again);
    ASSERT_EQ(later["StoreData"]["Grants"].size(), 1u);
    EXPECT_EQ(later["StoreData"]["Grants"][0]["PurchaseId"], purchase);
    EXPECT_EQ(later["PlayerSettingsData"]["NoAds"], true);
}

TEST_F(OfferScreensFlow, ACancelledNoAdsPurchaseLeavesTheOfferOpenAndAdsOn) {
    setenv("TAPCAST_STORE_OUTCOME", "cancel", 1);
    const Played played = Tapcast("--consent accept --script " + Script("offer-noads-cancel.txt"));
    ASSERT_EQ(played.exitCode, 0) << played.out << played.err;
    const nlohmann::json save = LastSave(played);
    ASSERT_TRUE(save.is_object()) << played.out;
    EXPECT_EQ(save["PlayerSettingsData"]["NoAds"], false);
    EXPECT_EQ(save["PlayerSettingsData"]["IsInterstitialBlocked"], false);
    EXPECT_TRUE(save["StoreData"]["Grants"].empty());
}

}  // namespace

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr double kFrame = 1.0 / 60.0;
const std::string kSlot = "MainGame/PopupLayer/Popups/SlotMachinePopup/";
const std::string kPremium = "MainGame/PopupLayer/Popups/PremiumSpinPopup/";

// The real game over a saved game of its own, with server time from a local server that answers the
// device clock's instant, as a true clock would: the product buttons and the slot machine need it.
class PremiumSpinFlow : public adsgame::ServerTimeGame {
  protected:
    void SetUp() override {
        ServerTimeGame::SetUp();
        if (HasFatalFailure()) return;
        const std::string play = "MainGame/StreamerScreens/StartCustomization/Screen/Panel/PlayButton";
        ASSERT_TRUE(Until(play, 60.0)) << app::AimAt(play).why;
        ASSERT_TRUE(Press(play));
        Run(2.0);
    }
    void TearDown() override {
        platform::StoreStandIn::SetNextOutcome("");
        ServerTimeGame::TearDown();
    }
    bool Press(const std::string& path) {
        const app::PressAim aim = app::AimAt(path);
        EXPECT_TRUE(aim.point.has_value()) << path << ": " << aim.why;
        if (!aim.point) return false;
        engine::Input::QueuePointerDown(*aim.point);
        Frame();
        engine::Input::QueuePointerUp(*aim.point);
        Frame();
        return true;
    }
    void Shot(const std::string& name) {
#ifdef OFFERS_CAN_SCREENSHOT
        if (const char* out = std::getenv("TAPCAST_OFFER_SHOTS"))
            (void)app::desktop::WriteScreenshot(std::string(out) + "/" + name);
#else
        (void)name;
#endif
    }
    // The machine's free spin of the day, turned and taken: the lever asks for the premium spin after it.
    void UseTheFreeSpin(SlotMachineController& machine) {
        ASSERT_TRUE(Press("MainGame/UI/CanvasMain/SlotMachineButton"));
        ASSERT_TRUE(Until(kSlot + "LeverSimple", 3.0));
        ASSERT_TRUE(Press(kSlot + "LeverSimple"));
        for (int i = 0; i < 600 && machine.slotMachine->IsSpinning(); ++i) Frame();
        ASSERT_TRUE(Until(kSlot + "Reward/TakeButton", 3.0));
        for (int i = 0; i < 4 && SlotMachineRewards::Current() >= 0; ++i) {
            ASSERT_TRUE(Press(kSlot + "Reward/TakeButton"));
            Run(0.6);
        }
        ASSERT_TRUE(machine.IsFree());
        ASSERT_TRUE(Until(kSlot + "LeverPremium", 2.0));
    }
    static std::size_t Grants(const std::string& product) {
        std::size_t n = 0;
        for (const auto& g : PlayerData::StoreLedger()->Grants)
            if (g.ProductKey == product) ++n;
        return n;
    }
};

TEST_F(PremiumSpinFlow, ACancelledPurchaseTurnsNothingAndTheTakenSpinTurnsPremiumOnceItsOfferHasClosed) {
    auto* machine = engine::GameObject::FindObjectOfType<SlotMachineController>();
    ASSERT_NE(machine, nullptr);
    ASSERT_TRUE(UntilAccessible(*machine)) << "the local server confirmed the clock";
    UseTheFreeSpin(*machine);
    PremiumSpinPopup* offer = nullptr;
    for (const auto& p : UIPopupController::instance()->popup)
        if (auto* found = dynamic_cast<PremiumSpinPopup*>(p.get())) offer = found;
    ASSERT_NE(offer, nullptr);

    // The locked day's lever offers the premium spin, its product button ready with the price.
    ASSERT_TRUE(Press(kSlot + "LeverPremium"));
    ASSERT_TRUE(Until(kPremium + "Buttons/TakeButton", 3.0))
        << app::AimAt(kPremium + "Buttons/TakeButton").why;
    EXPECT_FALSE(machine->slotMachine->IsSpinning());
    EXPECT_EQ(app::LookAt(kPremium + "Buttons/TakeButton/Face/Label").text.value_or(""),
              StorePriceText("super_spin"));
    EXPECT_NE(app::LookAt(kPremium + "DefaultLabel").text.value_or("").find('5'), std::string::npos);
    EXPECT_EQ(Shown(kPremium + "PremiumLabel"), machine->HasUnlockedGiftBox());
    Shot("premium-spin.png");

    // Refused in the store: nothing is granted or turns, and the close cross is back after five seconds of
    // real time, however slow the game clock runs meanwhile.
    platform::StoreStandIn::SetNextOutcome("cancel");
    ASSERT_TRUE(Press(kPremium + "Buttons/TakeButton"));
    EXPECT_FALSE(machine->slotMachine->IsSpinning());
    EXPECT_EQ(Grants("super_spin"), 0u);
    EXPECT_FALSE(offer->IsCloseButtonShown()) << "no way out while the store answers";
    engine::Time::SetTimeScale(0.01f);
    Run(4.5);
    EXPECT_FALSE(offer->IsCloseButtonShown());
    Run(1.0);
    engine::Time::SetTimeScale(1.0f);
    ASSERT_TRUE(offer->IsCloseButtonShown());
    ASSERT_TRUE(Press(kPremium + "CloseButton"));
    Run(1.0);
    EXPECT_FALSE(Shown(kPremium + "Buttons/TakeButton")) << "the cross closed the offer";
    EXPECT_FALSE(machine->IsSuperSpinPopupOpened());
    EXPECT_FALSE(machine->slotMachine->IsSpinning());

    // The back key leaves the offer and only the offer.
    ASSERT_TRUE(Press(kSlot + "LeverPremium"));
    ASSERT_TRUE(Until(kPremium + "CloseButton", 3.0));
    engine::Input::QueueKeyDown(engine::KeyCode::Escape);
    Frame();
    engine::Input::QueueKeyUp(engine::KeyCode::Escape);
    Run(1.0);
    EXPECT_FALSE(Shown(kPremium + "CloseButton"));
    EXPECT_FALSE(machine->IsSuperSpinPopupOpened());
    EXPECT_TRUE(Shown(kSlot + "LeverPremium")) << "the slot machine stays";
    EXPECT_TRUE(machine->IsSlotMachinePopupOpened());

    // Taken: one grant in the ledger, on disk; the offer closes, then the reels turn the premium spin.
    ASSERT_TRUE(Press(kSlot + "LeverPremium"));
    ASSERT_TRUE(Until(kPremium + "Buttons/TakeButton", 3.0));
    ASSERT_TRUE(Press(kPremium + "Buttons/TakeButton"));
    EXPECT_EQ(Grants("super_spin"), 1u);
    bool spun = false;
    for (int i = 0; i < 120 && !spun; ++i) {
        Frame();
        spun = machine->slotMachine->IsSpinning();
        if (spun) {
            EXPECT_FALSE(offer->gameObject()->activeSelf()) << "the offer was gone before the spin";
        }
    }
    ASSERT_TRUE(spun);
    EXPECT_TRUE(machine->slotMachine->TargetCombination()->IsPremium);
    const nlohmann::json onDisk = nlohmann::json::parse(app::ReadSavedGame().json, nullptr, false);
    ASSERT_TRUE(onDisk.is_object());
    ASSERT_EQ(onDisk["StoreData"]["Grants"].size(), 1u);
    EXPECT_EQ(onDisk["StoreData"]["Grants"][0]["ProductKey"], "super_spin");
    EXPECT_FALSE(machine->IsSuperSpinPopupOpened());
    for (int i = 0; i < 600 && machine->slotMachine->IsSpinning(); ++i) Frame();
    ASSERT_TRUE(Until(kSlot + "Reward/TakeButton", 3.0));
    for (int i = 0; i < 4 && SlotMachineRewards::Current() >= 0; ++i) {
        ASSERT_TRUE(Press(kSlot + "Reward/TakeButton"));
        Run(0.6);
    }
    EXPECT_TRUE(machine->IsFree());
    EXPECT_EQ(Grants("super_spin"), 1u) << "granted once";
}

}  // namespace
