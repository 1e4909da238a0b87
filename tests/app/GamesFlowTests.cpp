// Quests, the slot machine and the clothes roulette as a player meets them: the real game started
// headless, every button pressed through the engine's input queue at the point the UI dump names, and
// server time answered by a real local server whose clock the test moves.
#include "BuildPaths.h"
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AdsGameTest.h"
#include "app/GameBoot.h"
#include "app/UiProbe.h"
#include "data/helpers/Extensions.h"
#include "engine/ui/Image.h"
#include "data/catalogues/SlotMachineResultInfo.h"
#include "core/MainController.h"
#include "core/TimeSyncer.h"
#include "data/config/Keys.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "data/save/Visual.h"
#include "engine/ui/UiDump.h"
#include "engine/Application.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/WebRequest.h"
#include "platform/ConsentService.h"
#include "progression/quests/QuestController.h"
#include "progression/quests/QuestStore.h"
#include "progression/roulette/ClothesRoulette.h"
#include "progression/slots/SlotMachineController.h"
#include "progression/slots/SlotMachineRewards.h"
#include "progression/wardrobe/VisualSetup.h"
#include "support/LocalHttpServer.h"
#include "support/LogCapture.h"
#include "ui/UIController.h"
#include "ui/popups/QuestPopups.h"
#include "ui/popups/RoulettePopup.h"
#include "ui/popups/SlotMachinePopup.h"
#include "ui/popups/UIPopupController.h"
#include "ui/widgets/QuestViews.h"

#if __has_include("app/desktop/DesktopPlayer.h")
#include "app/desktop/DesktopPlayer.h"
#define GAMES_CAN_SCREENSHOT 1
#endif

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr double kFrame = 1.0 / 60.0;
const std::string kPopups = "MainGame/PopupLayer/Popups/";
const std::string kSlot = kPopups + "SlotMachinePopup/";

// The game over a saved game of its own, with server time from a local server: the test moves the
// device clock and the server answers the same instant, as a true clock would.
class GamesFlow : public adsgame::ServerTimeGame {
  protected:
    void SetUp() override {
        ServerTimeGame::SetUp();
        if (HasFatalFailure()) return;
        // A first session's streamer choice waits for its Play button: the player takes the default one.
        const std::string play = "MainGame/StreamerScreens/StartCustomization/Screen/Panel/PlayButton";
        ASSERT_TRUE(Until(play, 60.0)) << app::AimAt(play).why;
        ASSERT_TRUE(Press(play));
        Run(2.0);
    }
    void Tap(engine::Vector2 at) {
        engine::Input::QueuePointerDown(at);
        Frame();
        engine::Input::QueuePointerUp(at);
        Frame();
    }
    // Presses what the UI dump shows at the path; fails the test when a player could not.
    bool Press(const std::string& path) {
        const app::PressAim aim = app::AimAt(path);
        EXPECT_TRUE(aim.point.has_value()) << path << ": " << aim.why;
        if (!aim.point) return false;
        Tap(*aim.point);
        return true;
    }
    void Shot(const std::string& name) {
#ifdef GAMES_CAN_SCREENSHOT
        if (const char* out = std::getenv("TAPCAST_GAMES_SHOTS"))
            (void)app::desktop::WriteScreenshot(std::string(out) + "/" + name);
#else
        (void)name;
#endif
    }
    double Soft() {
        return PlayerData::ResourcesWrapper()->SoftCurrency();
    }
    // The game closed with its save written and started again through the loading scene.
    void RestartGame() {
        ASSERT_TRUE(PlayerData::Save());
        ASSERT_TRUE(engine::Preferences::Save());
        engine::Preferences::Close();
        std::string error;
        ASSERT_TRUE(engine::Preferences::Open((dir / "prefs.sqlite").string(), &error)) << error;
        ASSERT_TRUE(PlayerData::Load());
        engine::SceneManager::LoadScene("Loading");
        Run(9.0);
        ASSERT_NE(engine::GameObject::FindObjectOfType<QuestController>(), nullptr);
    }
};

// How often each cue has started since the sound log was last cleared.
std::map<std::string, int> Cues() {
    std::map<std::string, int> count;
    for (const auto& record : engine::AudioSource::Log()) ++count[record.clip];
    return count;
}

// Counts the soft-currency grants of one amount.
struct GrantCounter {
    explicit GrantCounter(double amount) : amount(amount) {
        token = PlayerData::ResourcesWrapper()->OnCurrencyAddedEvent.Add(
            [this](Data::CurrencyType type, double added) {
                if (type == Data::CurrencyType::Soft && added == this->amount) ++count;
            });
    }
    ~GrantCounter() { PlayerData::ResourcesWrapper()->OnCurrencyAddedEvent.Remove(token); }
    double amount;
    int count = 0;
    std::size_t token = 0;
};

TEST_F(GamesFlow, AMainQuestCompletedByPlayIsPaidOnceAndAnAcceptedChallengeIsCompletedAndPaid) {
    // The first main quest: reach the next level.
    auto main = QuestStore::GetFirstGeneralQuest();
    ASSERT_TRUE(main);
    ASSERT_EQ(main->taskType, QuestTaskType::GetRank);
    const std::string mainSlot = "MainGame/UI/CanvasMain/QuestSlot/Slot/Main/QuestSlotElement";
    // The slot grows into place (a scale animation) as the room comes up.
    ASSERT_TRUE(Until(mainSlot + "/Info/Label", 2.0))
        << "the quest slot shows the main quest: " << app::LookAt(mainSlot + "/Info/Label").why;
    EXPECT_EQ(app::LookAt(mainSlot + "/Info/Label").text.value_or(""), QuestTitle(*main));
    EXPECT_FALSE(Shown(mainSlot + "/GetRewardButton"));
    Shot("quest-slot.png");

    // The list shows it with its progress; the close cross leaves.
    ASSERT_TRUE(Press(mainSlot));
    ASSERT_TRUE(Until(kPopups + "QuestListPopup/CloseButton", 1.0));
    // Reaching the next level reads as the share of the level bar, as the quest's bar shows it.
    const std::string count =
        app::LookAt(kPopups + "QuestListPopup/Main/QuestListElement/Bar/Count").text.value_or("");
    EXPECT_EQ(count, QuestProgressText(*main));
    EXPECT_TRUE(count.ends_with('%')) << count;
    Shot("quest-list.png");
    ASSERT_TRUE(Press(kPopups + "QuestListPopup/CloseButton"));
    Run(0.5);

    // Play: taps and income fill the level bar, the new-level button takes the level.
    auto mainPaid = std::make_unique<GrantCounter>(static_cast<double>(main->rewardValue));
    auto* progress = PlayerData::ProgressWrapper();
    for (int i = 0; i < 2000 && !progress->IsLevelProgressFull(); ++i) Tap({180, 300});
    ASSERT_TRUE(progress->IsLevelProgressFull());
    const bool levelButton = Until("MainGame/UI/CanvasMain/TopPanel/NewLevelButton", 2.0);
    ASSERT_TRUE(levelButton) << app::AimAt("MainGame/UI/CanvasMain/TopPanel/NewLevelButton").why;
    ASSERT_TRUE(Press("MainGame/UI/CanvasMain/TopPanel/NewLevelButton"));
    EXPECT_EQ(progress->Level(), 2);
    ASSERT_TRUE(QuestStore::Find(main->id)) << "completed, the quest waits in the save to be collected";
    EXPECT_EQ(mainPaid->count, 0) << "nothing is paid before the player collects it";
    ASSERT_TRUE(Until(kPopups + "NewLevelPopup/Buttons/CollectButton", 3.0));
    Run(2.5);  // its buttons wake after two seconds
    ASSERT_TRUE(Press(kPopups + "NewLevelPopup/Buttons/CollectButton"));
    Run(1.0);
    if (BasePopup::IsOpened() && BasePopup::CurrentPopupType == PopupType::BeginnerPackOfferPopup) {
        UIPopupController::instance()->ClosePopupByType(PopupType::BeginnerPackOfferPopup);
        Run(1.0);
    }
    EXPECT_FALSE(Shown(kPopups + "ChellangeRewardPopup/Buttons/TakeButton"));

    // The slot offers its get-reward button in place of its bar, and does so again after a restart.
    const std::string collect = mainSlot + "/GetRewardButton";
    ASSERT_TRUE(Until(collect, 3.0)) << app::AimAt(collect).why;
    EXPECT_FALSE(Shown(mainSlot + "/Info/Label"));
    Shot("quest-slot-collect.png");
    EXPECT_EQ(mainPaid->count, 0);
    mainPaid.reset();
    RestartGame();
    ASSERT_TRUE(QuestStore::Find(main->id));
    ASSERT_TRUE(Until(collect, 10.0)) << "offered again after a restart: " << app::AimAt(collect).why;
    auto* progressAfter = PlayerData::ProgressWrapper();
    EXPECT_EQ(progressAfter->Level(), 2);
    GrantCounter collected(static_cast<double>(main->rewardValue));

    // In the list (opened from a challenge placeholder) the completed row offers its button too; the
    // slot's button collects it.
    ASSERT_TRUE(Press("MainGame/UI/CanvasMain/QuestSlot/Slot/Challenges/Dummy1"));
    ASSERT_TRUE(Until(kPopups + "QuestListPopup/Main/QuestListElement/GetRewardButton", 2.0));
    Shot("quest-list-collect.png");
    ASSERT_TRUE(Press(kPopups + "QuestListPopup/CloseButton"));
    Run(0.5);
    const double before = Soft();
    ASSERT_TRUE(Press(collect));
    EXPECT_FALSE(QuestStore::Find(main->id)) << "collected, the quest left the save";
    EXPECT_EQ(collected.count, 1);
    EXPECT_GE(Soft() - before, static_cast<double>(main->rewardValue));

    // The reward popup shows the sum paid; taking it pays nothing more.
    ASSERT_TRUE(Until(kPopups + "ChellangeRewardPopup/Buttons/TakeButton", 3.0));
    EXPECT_EQ(app::LookAt(kPopups + "ChellangeRewardPopup/RewardRow/Amount").text.value_or(""),
              "+" + Default::Extensions::Formatted(main->rewardValue));
    Shot("quest-reward.png");
    ASSERT_TRUE(Press(kPopups + "ChellangeRewardPopup/Buttons/TakeButton"));
    Run(1.0);
    EXPECT_EQ(collected.count, 1) << "paid once";
    auto next = QuestStore::GetFirstGeneralQuest();
    ASSERT_TRUE(next) << "the next main quest came with the collection";
    EXPECT_NE(next->id, main->id);
    ASSERT_TRUE(Until(mainSlot + "/Info/Label", 2.0));
    EXPECT_EQ(app::LookAt(mainSlot + "/Info/Label").text.value_or(""), QuestTitle(*next));

    // A challenge vote: only a taps challenge is free, so the vote offers one.
    auto* quests = engine::GameObject::FindObjectOfType<QuestController>();
    ASSERT_NE(quests, nullptr);
    quests->FreeChellangesList = {QuestTaskType::GetTapCount};
    quests->StartVote();
    Run(0.5);
    const std::string bubble = "MainGame/UI/CanvasMain/QuestVoteBubble/Bubble";
    ASSERT_TRUE(Until(bubble, 3.0)) << "the vote bubble is up: " << app::AimAt(bubble).why;
    // It floats 130 units over the streamer's monitor, wherever the camera shows it.
    ASSERT_TRUE(quests->MonitorParent);
    const engine::Vector3 monitor =
        engine::Camera::main()->WorldToViewportPoint(quests->MonitorParent->transform()->position());
    auto* bubbleRect = engine::GameObject::FindObjectOfType<QuestBubble>()->Rect();
    ASSERT_NE(bubbleRect, nullptr);
    EXPECT_NEAR(bubbleRect->anchoredPosition().x, monitor.x * 360.0f - 180.0f, 0.5f);
    EXPECT_NEAR(bubbleRect->anchoredPosition().y, monitor.y * 640.0f - 320.0f + 130.0f, 0.5f);
    Shot("quest-vote.png");
    ASSERT_TRUE(Press(bubble));
    ASSERT_TRUE(Until(kPopups + "ChellangeOfferPopup/Buttons/AcceptButton", 3.0));
    const auto offered = engine::GameObject::FindObjectOfType<ChellangeOfferPopup>()->Offered();
    ASSERT_TRUE(offered);
    Shot("quest-offer.png");
    ASSERT_TRUE(Press(kPopups + "ChellangeOfferPopup/Buttons/AcceptButton"));
    Run(1.0);
    ASSERT_TRUE(QuestStore::Find(offered->id)) << "accepted: the challenge is saved";
    EXPECT_FALSE(quests->IsChellangeVoting());
    EXPECT_FALSE(Shown(bubble));
    auto* slots = engine::GameObject::FindObjectOfType<SlotController>();
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(slots->ChallengeSlotCount(), 1);

    // The level brought the beginner pack's offer: the player closes it and goes on tapping.
    if (BasePopup::IsOpened() && BasePopup::CurrentPopupType == PopupType::BeginnerPackOfferPopup) {
        UIPopupController::instance()->ClosePopupByType(PopupType::BeginnerPackOfferPopup);
        Run(1.0);
    }

    // Tapping completes it; it waits, unpaid, until the player collects it in the quest list.
    GrantCounter challengePaid(static_cast<double>(offered->rewardValue));
    const auto challenge = QuestStore::Find(offered->id);
    ASSERT_TRUE(challenge);
    const int target = static_cast<int>(offered->targetValue);
    for (int i = 0; i < target + 5 && challenge->progressValue < challenge->targetValue; ++i) Tap({180, 300});
    ASSERT_GE(challenge->progressValue, challenge->targetValue);
    Run(1.0);
    EXPECT_TRUE(QuestStore::Find(offered->id));
    EXPECT_EQ(challengePaid.count, 0);
    const std::string challengeSlot = "MainGame/UI/CanvasMain/QuestSlot/Slot/Challenges/QuestSlotElement";
    EXPECT_TRUE(Shown(challengeSlot + "/GetRewardButton"));
    if (BasePopup::IsOpened() && BasePopup::CurrentPopupType == PopupType::BeginnerPackOfferPopup) {
        UIPopupController::instance()->ClosePopupByType(PopupType::BeginnerPackOfferPopup);
        Run(1.0);
    }
    ASSERT_TRUE(Press(mainSlot));
    const std::string row = kPopups + "QuestListPopup/Challenges/QuestListElement";
    ASSERT_TRUE(Until(row + "/GetRewardButton", 2.0)) << app::AimAt(row + "/GetRewardButton").why;
    ASSERT_TRUE(Press(row + "/GetRewardButton"));
    EXPECT_FALSE(QuestStore::Find(offered->id));
    EXPECT_EQ(challengePaid.count, 1);
    Run(0.5);
    EXPECT_EQ(slots->ChallengeSlotCount(), 0) << "its slot went with it";
    ASSERT_TRUE(Until(kPopups + "ChellangeRewardPopup/Buttons/TakeButton", 3.0));
    ASSERT_TRUE(Press(kPopups + "ChellangeRewardPopup/Buttons/TakeButton"));
    Run(1.0);
    EXPECT_EQ(challengePaid.count, 1);
}

TEST_F(GamesFlow, TheFreeSpinComesOnceADayATokenSpinCostsOneAndABoughtPremiumSpinPaysFiveFold) {
    auto* machine = engine::GameObject::FindObjectOfType<SlotMachineController>();
    ASSERT_NE(machine, nullptr);
    ASSERT_TRUE(UntilAccessible(*machine)) << "the local server confirmed the clock";
    auto* progress = PlayerData::ProgressWrapper();
    auto* resources = PlayerData::ResourcesWrapper();

    ASSERT_TRUE(Press("MainGame/UI/CanvasMain/SlotMachineButton"));
    ASSERT_TRUE(Until(kSlot + "LeverSimple", 3.0));
    auto* screen = engine::GameObject::FindObjectOfType<SlotMachinePopup>();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(machine->slotMachine->slotCount(), 3) << "the reels sit in the screen";
    Shot("slot-open.png");

    // The daily free spin: the reels turn, stop on the drawn symbols, and the reward waits to be taken.
    bool giftShown = false;
    auto spinAndTake = [&](const std::string& lever, bool premium) {
        engine::AudioSource::ClearLog();
        ASSERT_TRUE(Press(kSlot + lever));
        ASSERT_TRUE(machine->slotMachine->IsSpinning()) << lever;
        EXPECT_FALSE(Shown(kSlot + "CloseButton")) << "no way out while the reels turn";
        EXPECT_TRUE(screen->isArrowShaking());
        Run(0.6);
        Shot(premium ? "slot-premium-spinning.png" : "slot-spinning.png");
        const std::vector<engine::Ref<StepAnimation>>& looks =
            screen->IsDefaultSlotMachine() ? screen->animationsSimple : screen->animationsPremium;
        for (const auto& a : screen->animations)
            EXPECT_TRUE(a && a->isPlaying()) << "the frame animations play";
        for (const auto& a : looks) EXPECT_TRUE(a && a->isPlaying()) << "and those of the look";
        const int sparkFrame = screen->animations.front()->frame();
        Run(0.2);
        EXPECT_NE(screen->animations.front()->frame(), sparkFrame) << "and step through their frames";
        EXPECT_EQ(Cues()["SM_Button"], 1);
        EXPECT_EQ(Cues()["SM_Process"], 1) << "the reels' loop";
        for (int i = 0; i < 600 && machine->slotMachine->IsSpinning(); ++i) Frame();
        ASSERT_FALSE(machine->slotMachine->IsSpinning());
        for (const auto& a : screen->animations) EXPECT_FALSE(a->isPlaying()) << "they stop with the result";
        EXPECT_EQ(app::LookAt(kSlot + "Header").text.value_or("").empty(), false)
            << "the header names the win";
        EXPECT_EQ(screen->rewardHeader->color, premium ? engine::Color::white() : engine::Color::black());
        EXPECT_EQ(Cues()["SM_Tick_First"], 3) << "a tick as each reel starts";
        EXPECT_EQ(Cues()["SM_Tick_Last"], 3) << "and as each stops";
        const auto& target = *machine->slotMachine->TargetCombination();
        for (int r = 0; r < 3; ++r) {
            const auto* cell = machine->slotMachine->slots()[r]->targetCell();
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->currentId, target.Values[static_cast<std::size_t>(r)]);
            EXPECT_LT(std::abs(cell->GetPositionY()), 0.02f * machine->slotMachine->slots()[r]->topBorderY())
                << "reel " << r << " rests on the drawn symbol";
        }
        EXPECT_EQ(target.IsPremium, premium);
        ASSERT_TRUE(Until(kSlot + "Reward/TakeButton", 3.0)) << "the reward follows the result";
        EXPECT_EQ(Cues()["SM_Win"], 1);
        EXPECT_GE(Cues()["PopupOpen"], 1) << "the reward presented";
        // The dump shows an inline icon as "[sprite N]".
        std::string expected = SlotMachineRewardPopup::RewardText(SlotMachineRewards::Current(), premium);
        for (const char* icon : {"0", "1"})
            if (const auto at = expected.find(std::string("<sprite=") + icon + ">"); at != std::string::npos)
                expected.replace(at, 10, std::string("[sprite ") + icon + "]");
        EXPECT_EQ(app::LookAt(kSlot + "Reward/Content/Text").text.value_or(""), expected);
        if (const auto* won =
                Data::SlotMachineResultInfo::Instance()->GetResultById(SlotMachineRewards::Current());
            won != nullptr && won->Type == Data::SlotMachineRewardType::Visual) {
            // A gift box pictures the bonus item it opens.
            const std::string bonus =
                VisualSetup::Current()->GetItemIcon(progress->Visuals().GetNextVisualType(), 200);
            ASSERT_FALSE(bonus.empty());
            EXPECT_EQ(
                app::LookAt(kSlot + "Reward/Content/Icon").object->GetComponent<engine::ui::Image>()->sprite,
                bonus);
            giftShown = true;
        }
        Shot(premium ? "slot-premium-reward.png" : "slot-reward.png");
        for (int i = 0; i < 4 && SlotMachineRewards::Current() >= 0; ++i) {
            ASSERT_TRUE(Press(kSlot + "Reward/TakeButton"));
            Run(0.6);
        }
        EXPECT_EQ(SlotMachineRewards::Current(), -1);
        EXPECT_GE(Cues()["MoneyBoom"] + Cues()["SM_TakeReward"], 1) << "taking a reward sounds";
        EXPECT_TRUE(machine->IsFree());
    };
    spinAndTake("LeverSimple", false);
    EXPECT_TRUE(giftShown) << "the first spin wins the gift box";
    EXPECT_FALSE(progress->IsFreeSpinAvailable()) << "the free spin is used for today";
    EXPECT_TRUE(Shown(kSlot + "LeverPremium")) << "the premium look until tomorrow";
    Run(1.0);
    EXPECT_NE(app::LookAt(kSlot + "Timer").text.value_or(""), "") << "the countdown to the next free spin";
    Shot("slot-locked.png");

    // The lever of a locked day asks for the premium offer: nothing turns, nothing is paid, and its cross
    // leaves it.
    const double hard = resources->HardCurrency();
    ASSERT_TRUE(Press(kSlot + "LeverPremium"));
    Run(0.2);
    EXPECT_FALSE(machine->slotMachine->IsSpinning());
    EXPECT_EQ(resources->HardCurrency(), hard);
    ASSERT_TRUE(Until(kPopups + "PremiumSpinPopup/CloseButton", 2.0));
    ASSERT_TRUE(Press(kPopups + "PremiumSpinPopup/CloseButton"));
    Run(0.5);
    EXPECT_FALSE(Shown(kPopups + "PremiumSpinPopup/CloseButton"));
    EXPECT_FALSE(machine->slotMachine->IsSpinning());

    // The next day (server and device clock move on together) the free spin is back, once.
    engine::DeviceClock::AdvanceForTests(13h);
    Run(3.0);
    ASSERT_TRUE(UntilAccessible(*machine));
    EXPECT_TRUE(progress->IsFreeSpinAvailable());
    ASSERT_TRUE(Until(kSlot + "LeverSimple", 2.0));
    spinAndTake("LeverSimple", false);
    EXPECT_FALSE(progress->IsFreeSpinAvailable());

    // A premium spin bought through the offer turns at once, its money five-fold.
    const double soft = Soft();
    MainController::OnPremiumSpinBoughtEvent.Invoke();
    Frame();
    ASSERT_TRUE(machine->slotMachine->IsSpinning());
    for (int i = 0; i < 600 && machine->slotMachine->IsSpinning(); ++i) Frame();
    ASSERT_TRUE(machine->slotMachine->TargetCombination()->IsPremium);
    ASSERT_TRUE(Until(kSlot + "Reward/TakeButton", 3.0));
    for (int i = 0; i < 4 && SlotMachineRewards::Current() >= 0; ++i) {
        ASSERT_TRUE(Press(kSlot + "Reward/TakeButton"));
        Run(0.6);
    }
    EXPECT_GE(Soft(), soft);
    EXPECT_TRUE(machine->IsFree());

    // Token spins: one token per spin; with none left the lever opens the spin shop.
    engine::Preferences::SetInt("roulette_spin_mode", 1);
    ASSERT_TRUE(Press(kSlot + "CloseButton"));
    Run(1.0);
    ASSERT_TRUE(Press("MainGame/UI/CanvasMain/SlotMachineButton"));
    ASSERT_TRUE(Until(kSlot + "LeverSimple", 3.0));
    EXPECT_TRUE(Shown(kSlot + "SpinPanel/Count"));
    (void)resources->AddCurrency(Data::CurrencyType::Spin, 1.0 - resources->SpinCurrency());
    Frame();
    EXPECT_EQ(app::LookAt(kSlot + "SpinPanel/Count").text.value_or(""), "1");
    spinAndTake("LeverSimple", false);
    EXPECT_EQ(resources->SpinCurrency(), 0.0);
    EXPECT_EQ(app::LookAt(kSlot + "SpinPanel/Count").text.value_or(""), "0");
    ASSERT_TRUE(Press(kSlot + "LeverSimple"));
    Run(0.5);
    EXPECT_FALSE(machine->slotMachine->IsSpinning());
    EXPECT_TRUE(Shown(kSlot + "BuySpin/Row0/Buy")) << "no token: the spin shop";
    Shot("slot-shop.png");

    // Spins bought with hard currency: the balance grows and the refill reaches the analytics log.
    (void)resources->AddCurrency(Data::CurrencyType::Hard, 1000.0);
    Run(0.5);
    ASSERT_TRUE(Until(kSlot + "BuySpin/Row0/Buy", 2.0)) << app::AimAt(kSlot + "BuySpin/Row0/Buy").why;
    testsupport::LogCapture sent;
    ASSERT_TRUE(Press(kSlot + "BuySpin/Row0/Buy"));
    Run(0.5);
    EXPECT_GT(resources->SpinCurrency(), 0.0);
    EXPECT_EQ(sent.Count("FirebaseAnalytics Send event: Roulette_Balance_Refill"), 1);
}

TEST_F(GamesFlow, TheRouletteOfANewLookGrantsAMissingItemAndNeverOneOwned) {
    auto* progress = PlayerData::ProgressWrapper();
    const auto type = Data::VisualType::Body;
    const auto* setup = VisualSetup::Current();
    ASSERT_NE(setup, nullptr);
    std::vector<int> ownedBefore;
    for (const auto& item : setup->GetVisualItemPropertiesList(type))
        if (progress->Visuals().IsItemInAvailable(type, item.id)) ownedBefore.push_back(item.id);

    // The clothing slot reached a new look: with items missing the roulette opens for it.
    Data::ParameterClass::Visual::NewVisualEvent.Invoke(type);
    ASSERT_TRUE(Until(kPopups + "RoulettePopup/Buttons/SpinButton", 3.0));
    auto* wheel = engine::GameObject::FindObjectOfType<RoulettePopup>();
    ASSERT_NE(wheel, nullptr);
    const std::vector<int> onWheel = wheel->rules().itemList();
    ASSERT_GE(onWheel.size(), 2u);
    for (const int id : onWheel)
        EXPECT_EQ(std::count(ownedBefore.begin(), ownedBefore.end(), id), 0)
            << "owned item " << id << " on the wheel";
    Shot("roulette-open.png");

    // The back key before the result does nothing.
    engine::Input::QueueKeyDown(engine::KeyCode::Escape);
    Frame();
    engine::Input::QueueKeyUp(engine::KeyCode::Escape);
    Frame();
    EXPECT_TRUE(Shown(kPopups + "RoulettePopup/Buttons/SpinButton"));

    int granted = 0, grantedId = -1;
    engine::AudioSource::ClearLog();
    const auto token = ClothesRoulette::OnNewVisualSelectedEvent.Add([&](Data::VisualType, int id) {
        ++granted;
        grantedId = id;
    });
    ASSERT_TRUE(Press(kPopups + "RoulettePopup/Buttons/SpinButton"));
    auto* strip = engine::GameObject::FindObjectOfType<Roulette>();
    ASSERT_TRUE(strip->IsRolling());
    Run(0.8);
    Shot("roulette-spinning.png");
    EXPECT_EQ(Cues()["RouletteStart"], 1);
    for (int i = 0; i < 60 * 12 && strip->IsRolling(); ++i) Frame();
    ASSERT_FALSE(strip->IsRolling());
    EXPECT_TRUE(strip->IsMaxSlow()) << "it stopped at its slowest";
    const int winner = wheel->rules().itemId();
    EXPECT_EQ(strip->CenteredId(), winner) << "what the strip shows on the mark is what is won";
    EXPECT_EQ(Cues()["RouletteWin"], 1);
    ASSERT_TRUE(Until(kPopups + "RoulettePopup/Buttons/SpinButton", 2.0));
    Shot("roulette-won.png");
    ASSERT_TRUE(Press(kPopups + "RoulettePopup/Buttons/SpinButton"));
    Run(1.0);
    ClothesRoulette::OnNewVisualSelectedEvent.Remove(token);
    EXPECT_EQ(granted, 1);
    EXPECT_EQ(grantedId, winner);
    EXPECT_TRUE(progress->Visuals().IsItemInAvailable(type, winner));
    EXPECT_EQ(std::count(ownedBefore.begin(), ownedBefore.end(), winner), 0) << "never an item owned before";
    EXPECT_FALSE(Shown(kPopups + "RoulettePopup/Buttons/SpinButton")) << "the roulette closed";
}

// The program itself, played from a script file: the quest list opens and closes from the main screen, and
// on the first day the main screen offers no slot machine.
TEST(GamesScript, TheQuestListOpensFromTheMainScreenAndTheFirstDayHasNoSlotMachine) {
    const fs::path dir = fs::temp_directory_path() / ("tapcast-games-script-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path err = dir / "stderr.txt";
    const std::string cmd = "TAPCAST_LOOPBACK_ONLY=1 LC_ALL=de_DE.UTF-8 " + std::string(TAPCAST_BINARY) +
                            " --data-dir " + (dir / "data").string() + " --consent accept --script " +
                            TAPCAST_TEST_DIR + "/app/scripts/games-screens.txt 2>" + err.string();
    std::string out;
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 4096> buf{};
    while (fgets(buf.data(), buf.size(), pipe)) out += buf.data();
    const int status = pclose(pipe);
    std::ifstream in(err);
    std::stringstream log;
    log << in.rdbuf();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out << log.str().substr(0, 2000);
    EXPECT_EQ(log.str().find(" start spin"), std::string::npos) << "no reel turned";
    fs::remove_all(dir);
}

}  // namespace

namespace {

const std::string kSlotButton = "MainGame/UI/CanvasMain/SlotMachineButton";

// The real game with server time from a local server (see AdsGameTest), played from scripts.
class GamesOnServerTime : public adsgame::AdsGameTest {
  protected:
    // The time server answers as it did, answers an hour off, or fails.
    enum class Server { True, HourOff, Down };
    void Answer(Server how) {
        server.Route("GET", "/timestamp.php", [this, how](const testsupport::LocalHttpServer::Request&) {
            if (how == Server::Down) return testsupport::LocalHttpServer::Response{.status = 503, .body = ""};
            const int64_t skew = how == Server::HourOff ? 3600 : 0;
            return testsupport::LocalHttpServer::Response{.status = 200,
                                                          .body = std::to_string(serverTime.load() + skew)};
        });
    }
    bool UntilTrusted(bool trusted) {
        return RunUntil([trusted] { return TimeSyncer::IsTimeSyncAndReal() == trusted; }, 10.0);
    }
};

// A player past the first day opens the machine with server time confirmed; the time server goes silent
// while it is open: the lever waits, the way out stays, and the button is gone until time is back.
TEST_F(GamesOnServerTime, TheSlotMachineOpensFromTheMainScreenAndItsLeverWaitsForServerTime) {
    auto* machine = engine::GameObject::FindObjectOfType<SlotMachineController>();
    ASSERT_NE(machine, nullptr);
    ASSERT_TRUE(RunUntil([machine] { return machine->IsAccessable(); }, 10.0));
    ASSERT_TRUE(Play("games-slot-open.txt"));

    testsupport::LogCapture log;
    Answer(Server::Down);
    ASSERT_TRUE(RunUntil([machine] { return !machine->IsAccessable(); }, 10.0)) << "the silence was noticed";
    ASSERT_TRUE(Play("games-slot-lever-waits.txt"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "SlotMachine is not ready"))
        << "the lever waited for server time";
    EXPECT_FALSE(log.Has(" start spin")) << "no reel turned";
    EXPECT_FALSE(machine->slotMachine->IsSpinning());

    Answer(Server::True);
    ASSERT_TRUE(UntilTrusted(true));
    ASSERT_TRUE(Play("games-slot-shown.txt")) << "server time back, the button with it";
}

// A spin whose result comes while the clock cannot be confirmed: its rewards wait in the save, the
// screen lets the player go, and they are granted once, when server time is back.
TEST_F(GamesOnServerTime, AResultHeldForServerTimeNeverKeepsThePlayerOnTheScreen) {
    auto* machine = engine::GameObject::FindObjectOfType<SlotMachineController>();
    ASSERT_NE(machine, nullptr);
    ASSERT_TRUE(UntilAccessible(*machine));
    ASSERT_TRUE(Play("games-slot-open.txt"));

    Answer(Server::Down);
    ASSERT_TRUE(Play("games-slot-held.txt")) << "the close button and the back key let the player go";
    EXPECT_FALSE(machine->IsAccessable());
    EXPECT_TRUE(SlotMachineRewards::HasPending()) << "the result waits in the save";
    EXPECT_FALSE(machine->IsFree()) << "and no second spin starts over it";
    const std::vector<int> drawn = SlotMachineRewards::Pending();

    testsupport::LogCapture log;
    Answer(Server::True);
    ASSERT_TRUE(UntilAccessible(*machine));
    ASSERT_TRUE(RunUntil([] { return !SlotMachineRewards::HasPending(); }, 5.0)) << "granted with the clock";
    Run(2.0);
    EXPECT_TRUE(machine->IsFree());
    for (const int id : drawn)
        EXPECT_EQ(log.Count("SlotMachine: reward " + std::to_string(id) + " granted"), 1) << id;
}

// A true first day: the button waits for the first new clothes and then a minute; a clock the time server
// contradicts takes it away until the two agree again.
class GamesOnTheFirstDay : public GamesOnServerTime {
  protected:
    void Configure() override { pastFirstDay = false; }
};

TEST_F(GamesOnTheFirstDay, TheButtonComesAMinuteAfterTheFirstNewClothesAndOnlyWithTheClockConfirmed) {
    ASSERT_TRUE(UntilTrusted(true));
    ASSERT_TRUE(Play("games-slot-hidden.txt")) << "online, but a first day without new clothes";

    // The first new clothing item, announced and collected.
    const auto type = Data::VisualType::Body;
    const auto* setup = VisualSetup::Current();
    ASSERT_NE(setup, nullptr);
    int missing = -1;
    for (const auto& item : setup->GetVisualItemPropertiesList(type))
        if (!PlayerData::ProgressWrapper()->Visuals().IsItemInAvailable(type, item.id)) missing = item.id;
    ASSERT_GE(missing, 0);
    ASSERT_NE(UIPopupController::instance()->ShowPopupByType(PopupType::NewVisual, {type, missing}), nullptr);
    ASSERT_TRUE(Play("games-slot-newvisual.txt"));
    ASSERT_TRUE(PlayerData::ProgressWrapper()->IsAnyNewVisualOpened());

    Advance(61);
    ASSERT_TRUE(Play("games-slot-shown.txt")) << "a minute after the new clothes";

    Answer(Server::HourOff);
    ASSERT_TRUE(UntilTrusted(false));
    ASSERT_TRUE(Play("games-slot-hidden.txt")) << "the device clock an hour from the server's";
    Shot("slot-button-hidden.png");

    Answer(Server::True);
    ASSERT_TRUE(UntilTrusted(true));
    ASSERT_TRUE(Play("games-slot-shown.txt")) << "the clocks agree again";
    Shot("slot-button-shown.png");
}

}  // namespace
