// The streamer as a player meets it: the real game started headless in this process, played through the
// engine's input queue, and checked through the save and the figure's animator state.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "InProcessGame.h"
#include "app/UiProbe.h"
#include "core/ClickIntensionController.h"
#include "core/character/SexController.h"
#include "data/config/Constants.h"
#include "data/save/InfoDataWrapper.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "data/save/StatisticDataWrapper.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Object.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Screen.h"
#include "engine/WebRequest.h"
#include "platform/ConsentService.h"
#include "progression/StartCustomizationController.h"
#include "progression/wardrobe/CharacterVisualSetup.h"
#include "core/chat/ChatController.h"
#include "progression/wardrobe/DressingRoomController.h"
#include "ui/UIController.h"
#include "ui/popups/DressingRoomPopup.h"
#include "ui/popups/UIDressingRoomItem.h"

namespace {

namespace fs = std::filesystem;

// Loops in this file count frames of this length, so a limit of 60 frames is one second of game
// time and 240 is four.
constexpr double kFrame = 1.0 / 60.0;

void Frame() {
    engine::Runtime::Step(kFrame);
}

// The press and the release go into the queue in separate frames, so the game sees the pointer
// held for one step before it lifts. One tap therefore takes two frames, a thirtieth of a second.
void Tap(engine::Vector2 at = {180, 400}) {
    engine::Input::QueuePointerDown(at);
    Frame();
    engine::Input::QueuePointerUp(at);
    Frame();
}

// Taps a button where it is on screen now (the banner lifts the bottom row); fails naming what covers it.
void TapOn(const std::string& path) {
    // A failed ASSERT returns from this helper alone, and the calling test runs on. That is why
    // callers check the effect of the tap afterwards.
    const app::PressAim aim = app::AimAt(path);
    ASSERT_TRUE(aim.point.has_value()) << path << ": " << aim.why;
    Tap(*aim.point);
}

const std::string kBottom = "MainGame/UI/CanvasMain/BottomPanel/";

// The game booted to its first location, the streamer chosen with Play.
class StreamerFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's save
        // directory.
        dir = fs::temp_directory_path() / ("tapcast-streamer-" + std::to_string(getpid()));
        // A fatal failure inside the boot helper would end just that helper. The wrapper turns it
        // into a failure of SetUp, and gtest then skips the test body.
        ASSERT_NO_FATAL_FAILURE(inprocess::BootToLocation(dir));
        ASSERT_NE(SexController::instance, nullptr);
        ASSERT_NE(StartCustomizationController::instance, nullptr);
        ASSERT_TRUE(StartCustomizationController::instance->IsActive()) << "a first start opens the choice";
        const std::string play = "MainGame/StreamerScreens/StartCustomization/Screen/Panel/PlayButton";
        // The aim is taken once, before the tap's two frames, so a button still sliding could have
        // moved away from the point. The wait ends as soon as the slide does and gives up after
        // one second.
        for (int i = 0; i < 60 && app::IsSliding(play); ++i) Frame();  // the screen slides up first
        TapOn(play);
        ASSERT_FALSE(StartCustomizationController::instance->IsActive()) << "Play closes it";
        // One more second of play lets the main screen settle before a test body starts.
        engine::Runtime::Run(1.0);
    }
    // gtest calls this even when an ASSERT in SetUp failed, so the shutdown also follows a boot
    // that stopped half way.
    void TearDown() override { inprocess::ShutDown(dir); }

    // Looks the animator up afresh at each call and relies on SetUp having checked that the
    // instance exists.
    static engine::Animator& Body() { return *SexController::instance->CharacterAnimator(); }
    // Layer 0 of the animator holds the states the tests compare by name, such as "Angry".
    static std::string BaseState() { return Body().GetCurrentStateInfo(0).name; }

    // Opens the dressing room and waits until the wardrobe takes taps.
    static DressingRoomController& OpenDressingRoom() {
        // The checks here are EXPECTs because gtest's ASSERT macros can't be used in a function
        // that returns a value.
        DressingRoomController* room = DressingRoomController::instance;
        EXPECT_NE(room, nullptr);
        TapOn(kBottom + "DressRoomButton");  // the scissors button
        EXPECT_NE(room->stage(), DressingRoomController::Stage::Off) << "the scissors button opened it";
        // Opening is a chain of stages played out over frames. This steps until Dressing is
        // reached, for at most four seconds, so callers can use the wardrobe at once.
        for (int i = 0; i < 240 && room->stage() != DressingRoomController::Stage::Dressing; ++i) Frame();
        EXPECT_EQ(room->stage(), DressingRoomController::Stage::Dressing);
        return *room;
    }
    static void CloseDressingRoom(DressingRoomController& room) {
        TapOn(kBottom + "CloseDressRoomButton");  // the close cross
        // Returns once the way back has ended at Off, so a caller can check what leaving restored
        // without waiting itself.
        for (int i = 0; i < 240 && room.stage() != DressingRoomController::Stage::Off; ++i) Frame();
        EXPECT_EQ(room.stage(), DressingRoomController::Stage::Off);
    }
    // Finds a wardrobe cell by type and id together, since an id alone does not say which kind of
    // item is meant. It gives null when no cell matches, so callers assert on the result before
    // using it.
    static UIDressingRoomItem* Cell(Data::VisualType type, int id) {
        for (UIDressingRoomItem* cell : engine::GameObject::FindObjectsOfType<UIDressingRoomItem>()) {
            if (cell->type == type && cell->Id() == id) return cell;
        }
        return nullptr;
    }

    fs::path dir;
};

TEST_F(StreamerFlow, FastTapsMakeTheStreamerAngryAndLeftAloneItPlaysABoringAnimation) {
    // A burst of fast taps drives the smoothed intensity over the anger threshold.
    bool angry = false;
    // The state is read after each tap and the burst stops at the first "Angry", so a later change
    // of state can't hide it. The limit of 240 taps is 480 frames, or eight seconds.
    for (int i = 0; i < 240 && !angry; ++i) {
        Tap();
        angry = BaseState() == "Angry";
    }
    EXPECT_TRUE(angry) << "state " << BaseState() << " at intensity " << Body().GetFloat("SmoothIntension");
    EXPECT_TRUE(SexController::instance->CharacterController()->isAngryForce);

    // Left alone, activity falls, the hand lets go of the mouse and a boring animation follows its delay.
    const float delay = Data::Constants::BoringDelayTime();
    ASSERT_GT(delay, 0.0f);
    bool boring = false;
    // The 15 seconds on top of the delay leave time for activity to fall first. With a delay of 10
    // the limit is 25 * 60 = 1500 frames.
    for (int i = 0; i < static_cast<int>((delay + 15.0f) * 60.0f) && !boring; ++i) {
        Frame();
        // Searching backwards from position 0 can match just at the start, so this accepts any
        // state whose name begins with "Boring".
        boring = BaseState().rfind("Boring", 0) == 0;
    }
    EXPECT_TRUE(boring) << "state " << BaseState();
    // Nothing in the test resets the flag: it has to clear through idle time alone.
    EXPECT_FALSE(SexController::instance->CharacterController()->isAngryForce) << "calm again";
}

TEST_F(StreamerFlow, APreviewThenLeavingTheDressingRoomRestoresTheOutfitAndNeverSavesIt) {
    // A reference into the live progress data, so the later reads through it see whatever the
    // wardrobe changed.
    auto& visuals = PlayerData::ProgressWrapper()->Visuals();
    const int worn = visuals.GetCurrentVisualId(Data::VisualType::Body);
    DressingRoomController& room = OpenDressingRoom();
    UIDressingRoomItem* cell = Cell(Data::VisualType::Body, 3);
    ASSERT_NE(cell, nullptr);
    // The case needs an item the player does not own, or the click would not be a mere preview.
    ASSERT_FALSE(cell->IsAvailable());
    // Calls the cell's handler directly, so the cell need not be scrolled into view or free of
    // cover.
    cell->OnClick();
    CharacterVisualSetup* figure = SexController::instance->CharacterVisualSetup();
    EXPECT_EQ(figure->ShownId(Data::VisualType::Body), 3) << "the figure shows the preview";
    EXPECT_EQ(visuals.GetCurrentVisualId(Data::VisualType::Body), worn) << "the save keeps what is worn";
    CloseDressingRoom(room);
    EXPECT_EQ(figure->ShownId(Data::VisualType::Body), worn);
    // The scene setup holds a figure setup of its own, which has to return to the worn item as
    // well.
    EXPECT_EQ(SexController::instance->CharacterVisualSceneSetup()->setup->ShownId(Data::VisualType::Body),
              worn);
    EXPECT_EQ(visuals.GetCurrentVisualId(Data::VisualType::Body), worn);
}

TEST_F(StreamerFlow, BuyingAnItemForHardCurrencyChargesOnceAndWearsIt) {
    auto* resources = PlayerData::ResourcesWrapper();
    auto& visuals = PlayerData::ProgressWrapper()->Visuals();
    const int worn = visuals.GetCurrentVisualId(Data::VisualType::Body);
    DressingRoomController& room = OpenDressingRoom();
    UIDressingRoomItem* cell = Cell(Data::VisualType::Body, 2);
    ASSERT_NE(cell, nullptr);
    ASSERT_GT(cell->price, 0);
    // Tops the balance up to exactly the price: with 20 held and a price of 50 it adds 30. A
    // purchase must therefore succeed when balance and price are equal, and a second charge would
    // show as a balance other than 0.
    resources->AddCurrency(Data::CurrencyType::Hard, cell->price - resources->HardCurrency());
    ASSERT_DOUBLE_EQ(resources->HardCurrency(), cell->price);
    cell->OnBuyButtonClick();
    cell->OnBuyButtonClick();  // a second tap on the same button finds the item owned
    EXPECT_DOUBLE_EQ(resources->HardCurrency(), 0.0) << "charged once, down to exactly 0";
    EXPECT_TRUE(visuals.IsItemInAvailable(Data::VisualType::Body, 2));
    EXPECT_EQ(visuals.GetCurrentVisualId(Data::VisualType::Body), 2) << "bought and worn";
    // The bought cell fades to the worn colours within a quarter second; the one worn before turns back.
    UIDressingRoomItem* before = Cell(Data::VisualType::Body, worn);
    ASSERT_NE(before, nullptr);
    // No frame has run since the purchase, so the colour must still be short of its target here.
    EXPECT_NE(cell->back->color, cell->backColorPair.FocusOnColor()) << "a fade, not a jump";
    // Twenty frames are a third of a second, a little longer than the fade.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(cell->back->color, cell->backColorPair.FocusOnColor());
    EXPECT_EQ(cell->nameLabel->color, cell->labelColorPair.FocusOnColor());
    EXPECT_EQ(before->back->color, before->backColorPair.FocusOffColor());
    EXPECT_EQ(before->nameLabel->color, before->labelColorPair.FocusOffColor());
    // If both label colours were the same, the label checks above would pass without any change
    // having happened.
    EXPECT_NE(cell->labelColorPair.FocusOnColor(), cell->labelColorPair.FocusOffColor());
    CloseDressingRoom(room);
    EXPECT_EQ(visuals.GetCurrentVisualId(Data::VisualType::Body), 2) << "leaving keeps what was bought";
    // Two clicks on the buy button count as one change of look.
    EXPECT_EQ(PlayerData::StatisticWrapper()->VisualChangesCount(), 1);
}

TEST_F(StreamerFlow, TheWardrobePricesFollowTheHardBalanceAtEveryCurrencyGainOpenOrClosed) {
    auto* resources = PlayerData::ResourcesWrapper();
    // Empties the balance, so the amounts in the steps below add up from a known 0.
    resources->RemoveCurrency(Data::CurrencyType::Hard, resources->HardCurrency());
    DressingRoomController& room = OpenDressingRoom();
    // The tops the player can buy.
    std::vector<UIDressingRoomItem*> forSale;
    for (UIDressingRoomItem* cell : engine::GameObject::FindObjectsOfType<UIDressingRoomItem>()) {
        // Cells without a price label are left out, because the checks read the label's colour.
        if (cell->type == Data::VisualType::Body && cell->itemType == DressRoomItemType::ForSale &&
            cell->priceLabel)
            forSale.push_back(cell);
    }
    // Also guards the dereference below, since min_element on an empty list returns the end.
    ASSERT_GE(forSale.size(), 2u);
    const int cheapest = (*std::min_element(forSale.begin(), forSale.end(), [](auto* a, auto* b) {
                             return a->price < b->price;
                         }))->price;
    // With a cheapest price of 1 the "one short" step would add 0 and be no gain at all.
    ASSERT_GT(cheapest, 1);
    const auto& dark = Data::Constants::ColorDarkRed;
    const engine::Color red{dark[0], dark[1], dark[2], dark[3]};
    // Reads the balance at each call and expects white for a price within it, red for one above.
    // With prices 5 and 8, a balance of 4 gives two reds, and 5 turns the first white.
    const auto expectPrices = [&](const char* when) {
        const double hard = resources->HardCurrency();
        for (const UIDressingRoomItem* cell : forSale)
            EXPECT_EQ(cell->priceLabel->color, cell->price <= hard ? engine::Color::white() : red)
                << when << ": item " << cell->Id() << " at " << cell->price << " with " << hard;
    };
    expectPrices("opened with nothing");

    // Each gain of either currency sets every price against the hard balance then.
    struct Step {
        const char* when;
        Data::CurrencyType currency;
        double amount;  // added; taken when negative, which the prices learn at the next gain
        // Makes the loop leave the dressing room before this step, to show that prices are updated
        // while the wardrobe is out of sight.
        bool closed;
    };
    // The steps build on each other. With a cheapest price of 5 the hard balance goes 0, 4, 5, 0,
    // stays 0 through the soft coin, and ends at 5. The coin matters because it must turn the
    // prices red again after the removal.
    const Step steps[] = {
        {"one short of the cheapest", Data::CurrencyType::Hard, cheapest - 1.0, false},
        {"just enough for the cheapest", Data::CurrencyType::Hard, 1.0, false},
        {"taken back", Data::CurrencyType::Hard, -static_cast<double>(cheapest), false},
        {"a coin of income", Data::CurrencyType::Soft, 1.0, false},
        {"closed, enough for the cheapest", Data::CurrencyType::Hard, static_cast<double>(cheapest), true},
    };
    for (const Step& step : steps) {
        if (step.closed && room.stage() != DressingRoomController::Stage::Off) CloseDressingRoom(room);
        // RemoveCurrency is given the amount as a positive number. The prices are not checked here
        // because they still show the balance from before the removal.
        if (step.amount < 0.0) {
            resources->RemoveCurrency(step.currency, -step.amount);
            continue;
        }
        resources->AddCurrency(step.currency, step.amount);
        expectPrices(step.when);
    }
}

TEST_F(StreamerFlow, ATapOnAHairColourTriesItOnAndOnlyItsBuyButtonSpendsHardCurrency) {
    auto* resources = PlayerData::ResourcesWrapper();
    auto* progress = PlayerData::ProgressWrapper();
    DressingRoomController& room = OpenDressingRoom();
    const std::string screen = "MainGame/StreamerScreens/DressingRoom/Screen/Panel/";
    DressingRoomPopup* wardrobe = room.popup.get();
    ASSERT_NE(wardrobe, nullptr);
    ASSERT_GT(wardrobe->maxPanelHeight, wardrobe->minPanelHeight);
    // Height stands for the tab's content: the panel is at its minimum without the colour strip
    // and grows to its maximum with it.
    EXPECT_EQ(wardrobe->panelRect->sizeDelta().y, wardrobe->minPanelHeight) << "the top has no colours";
    EXPECT_FALSE(app::LookAt(screen + "Colours").visible);
    TapOn(screen + "Tabs/Tab1");  // the hair
    // Half a second for the panel to reach its new height.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(wardrobe->panelRect->sizeDelta().y, wardrobe->maxPanelHeight) << "room for the colour strip";
    int colour = -1;
    // Takes the lowest unowned id from 1 to 11; -1 remains when all of them are owned, and the
    // assertion below catches that.
    for (int id = 1; id < 12 && colour < 0; ++id)
        if (!progress->IsHairColorBought(id)) colour = id;
    ASSERT_GE(colour, 0) << "a new player has colours to buy";
    const std::string cell = screen + "Colours/Colour" + std::to_string(colour);
    const int price = Data::Constants::HairColorPrice();
    ASSERT_GT(price, 0);
    // Added on top of what the player holds, so the checks compare against the balance read next
    // and not against 0. With 20 held and a price of 10, it reads 30 now and 20 after the
    // purchase.
    resources->AddCurrency(Data::CurrencyType::Hard, price);
    const double hard = resources->HardCurrency();

    // The swatch and the price are separate targets in one cell: the first tries the colour on,
    // the second buys it.
    TapOn(cell + "/Swatch");
    EXPECT_EQ(DressingRoomController::shownHairColor, colour) << "the hair shows the colour";
    EXPECT_DOUBLE_EQ(resources->HardCurrency(), hard) << "trying on is free";
    EXPECT_FALSE(progress->IsHairColorBought(colour));
    ASSERT_TRUE(app::LookAt(cell + "/Price").visible) << "an unowned colour shows its buy button";

    TapOn(cell + "/Price");
    EXPECT_DOUBLE_EQ(resources->HardCurrency(), hard - price) << "the buy button charges once";
    EXPECT_TRUE(progress->IsHairColorBought(colour));
    // A few frames for the cell to take its buy button away.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(app::LookAt(cell + "/Price").visible) << "an owned colour has no buy button";
    CloseDressingRoom(room);
    // Read after leaving, since leaving is the moment when a look that was merely tried on is
    // undone.
    EXPECT_EQ(PlayerData::ProgressWrapper()->GetCurrentHairColor(), colour) << "the bought colour stays";
}

TEST_F(StreamerFlow, TheWardrobeSlidesUpAsTheStreamerArrivesAndDownAsSheLeaves) {
    DressingRoomController* room = DressingRoomController::instance;
    ASSERT_NE(room, nullptr);
    DressingRoomPopup* wardrobe = room->popup.get();
    ASSERT_NE(wardrobe, nullptr);
    TapOn(kBottom + "DressRoomButton");
    // The popup becomes active some time after the tap, so this stops at the first active frame.
    // Waiting for the Dressing stage instead could miss the start of the slide.
    for (int i = 0; i < 600 && !wardrobe->gameObject()->activeSelf(); ++i) Frame();
    ASSERT_TRUE(wardrobe->gameObject()->activeSelf());
    const float start = wardrobe->transform()->localPosition().y;
    // One frame later gives the direction of movement; the 20 frames after that carry the panel to
    // its resting place, 21 frames or 0.35 seconds from the start.
    Frame();
    const float next = wardrobe->transform()->localPosition().y;
    for (int i = 0; i < 20; ++i) Frame();
    const float rest = wardrobe->transform()->localPosition().y;
    EXPECT_LT(start, rest - 300.0f) << "it comes from below the screen";
    EXPECT_GT(next, start) << "and rises";
    // Half a second more shows that the height sampled as rest was the end of the slide and not a
    // point on the way.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_FLOAT_EQ(wardrobe->transform()->localPosition().y, rest) << "in place after a quarter second";

    for (int i = 0; i < 240 && room->stage() != DressingRoomController::Stage::Dressing; ++i) Frame();
    TapOn(kBottom + "CloseDressRoomButton");
    // With the tap's own two frames this is about a sixth of a second, early enough to find the
    // panel still on its way down.
    for (int i = 0; i < 8; ++i) Frame();
    EXPECT_LT(wardrobe->transform()->localPosition().y, rest) << "it slides down as the streamer leaves";
    for (int i = 0; i < 240 && room->stage() != DressingRoomController::Stage::Off; ++i) Frame();
    EXPECT_FALSE(wardrobe->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(wardrobe->transform()->localPosition().y, rest) << "ready to slide in again";
}

TEST_F(StreamerFlow, TheChatPanelMakesWayForTheWardrobeAndComesBackWhenItHasGone) {
    ChatController* chat = ChatController::instance;
    ASSERT_NE(chat, nullptr);
    // Checks the reference itself before the next line follows it.
    ASSERT_TRUE(chat->chatPanel);
    ASSERT_TRUE(chat->chatPanel->activeSelf()) << "the chat shows on the main screen";
    DressingRoomController& room = OpenDressingRoom();
    EXPECT_TRUE(room.popup->gameObject()->activeSelf());
    // OpenDressingRoom returns at the Dressing stage and CloseDressingRoom at Off, so these checks
    // see the two settled ends and not the moment of the swap.
    EXPECT_FALSE(chat->chatPanel->activeSelf()) << "the wardrobe stands where the chat was";
    CloseDressingRoom(room);
    EXPECT_FALSE(room.popup->gameObject()->activeSelf());
    EXPECT_TRUE(chat->chatPanel->activeSelf()) << "the chat is back once the wardrobe has gone";
}

TEST_F(StreamerFlow, ATransitionThatNeverEndsReturnsTheRoomToOffAfterItsTimeOut) {
    DressingRoomController* room = DressingRoomController::instance;
    ASSERT_NE(room, nullptr);
    // The seated figure's animator is gone, so nothing reports the end of leaving the chair.
    SexController::instance->CharacterAnimator()->SetEnabled(false);
    // Called directly, because OpenDressingRoom waits for Dressing, a stage this test never
    // reaches. The stage changes within the call, before any frame runs.
    room->OnButtonClick();
    ASSERT_EQ(room->stage(), DressingRoomController::Stage::LeavingChair);
    // Half a second past the limit, so the time-out has certainly been passed by a frame.
    engine::Runtime::Run(room->transitionTimeout + 0.5);
    EXPECT_EQ(room->stage(), DressingRoomController::Stage::Off);
    // Returning to Off is not enough: the click lock, the screen's active flag and the popup block
    // are separate pieces of state, and one left set would keep the player stuck.
    EXPECT_FALSE(room->isClicked) << "the scissors button works again";
    EXPECT_FALSE(UIController::instance->IsDressingRoomActive());
    EXPECT_FALSE(UIController::isPopupBlocked);
}

TEST_F(StreamerFlow, APrestigeOpensTheChoiceAgainAtTheNextLocationStart) {
    auto* progress = PlayerData::ProgressWrapper();
    ASSERT_FALSE(progress->IsSelectCharacterActive());
    // Raises the event by hand with the value 2, so the test exercises the listeners without
    // playing up to a prestige.
    progress->Prestige().OnPrestigeChangedEvent.Invoke(2);
    EXPECT_TRUE(progress->IsSelectCharacterActive());
    // Stands in for the next location start. The event above just marks the choice as due, and
    // this call opens it.
    StartCustomizationController::instance->PostInit();
    EXPECT_TRUE(StartCustomizationController::instance->IsActive());
    EXPECT_TRUE(UIController::instance->IsStartCustomizationActive());
    EXPECT_TRUE(progress->IsProgressOnPause()) << "progress waits while the streamer is chosen";
}

}  // namespace
