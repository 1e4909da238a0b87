/*
 * Checks the income a scene pays per tick and per tap, the screens that block it, and its
 * recalculation when the location changes. Build puts together a small main game and runs one
 * frame, after which the metronome drives tick income and UIController::DoClick drives tap income.
 * Results are read from the loaded save data, so each case compares balances before and after. The
 * save must be loaded before Build, which SetUp takes care of.
 */
#include "core/ParameterController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreTestEnvironment.h"
#include "core/MainController.h"
#include "core/Metronome.h"
#include "core/StreamController.h"
#include "data/config/Constants.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/GameObject.h"
#include "ui/widgets/UILocationElement.h"
#include "ui/UIController.h"

namespace {

// The place of the stream controller among the siblings decides whether it starts before or after
// the income controller.
enum class Stream { None, Before, After };

class ParameterControllerTest : public CoreTestEnvironment {
  protected:
    void SetUp() override {
        CoreTestEnvironment::SetUp();
        ASSERT_TRUE(PlayerData::Load());
        // This flag blocks both tick and tap income, as the first row of the blocked screens
        // shows, so it is cleared for the other cases.
        Progress()->IsSelectCharacterActive(false);
    }

    // The main game: metronome, main screen, then the stream controller and income in the asked order.
    void Build(Stream stream) {
        auto* root = engine::GameObject::Create("MainGame");
        auto* metronome =
            engine::GameObject::Create("Metronome", root->transform())->AddComponent<Metronome>();
        ui = engine::GameObject::Create("UI", root->transform())->AddComponent<UIController>();
        if (stream == Stream::Before)
            engine::GameObject::Create("Stream", root->transform())->AddComponent<StreamController>();
        income =
            engine::GameObject::Create("Parameters", root->transform())->AddComponent<ParameterController>();
        if (stream == Stream::After)
            engine::GameObject::Create("Stream", root->transform())->AddComponent<StreamController>();
        main = root->AddComponent<MainController>();
        main->metronome = metronome;
        // Three names make the locations 0 to 2 valid, which ChangeScene(1) needs.
        main->sceneName = {"L0", "L1", "L2"};
        engine::Runtime::Step(1.0 / 60.0);
    }

    // Looked up on each call instead of kept in a member, so a test reads whatever data is
    // current.
    static PlayerSaveData::ProgressDataWrapper* Progress() { return PlayerData::ProgressWrapper(); }
    static PlayerSaveData::ResourcesDataWrapper* Resources() { return PlayerData::ResourcesWrapper(); }

    UIController* ui = nullptr;
    ParameterController* income = nullptr;
    MainController* main = nullptr;
};

TEST_F(ParameterControllerTest, ATickPaysOneUnitOfIncomeAsCurrencyAndLevelProgressAndAddsAudience) {
    Build(Stream::None);
    const double x = income->GetCurrencySoftPerSecond();
    ASSERT_GT(x, 0.0);
    const double soft = Resources()->SoftCurrency();
    const double progress = Progress()->LevelProgress();
    const double viewers = Progress()->GetAudienceCount(Data::AudienceType::Viewers);
    // The metronome has been running since Build's frame, so one second brings exactly one tick; a
    // second tick would give soft + 2x and fail the comparison.
    Run(1.0);
    EXPECT_DOUBLE_EQ(Resources()->SoftCurrency(), soft + x);
    EXPECT_DOUBLE_EQ(Progress()->LevelProgress(), progress + x);
    EXPECT_GT(Progress()->GetAudienceCount(Data::AudienceType::Viewers), viewers);
}

TEST_F(ParameterControllerTest, BlockedScreensStopTickIncomeWhileTapsStillPay) {
    struct Case {
        const char* name;
        bool selectCharacter, conference, dressingRoom;
        bool tapPays;
    };
    // Customisation at the start stops both kinds of income, while the other two screens stop only
    // the tick. Each row sets all three flags, so nothing is carried over from the row before.
    const Case cases[] = {
        {"start customisation", true, false, false, false},
        {"conference", false, true, false, true},
        {"dressing room", false, false, true, true},
    };
    Build(Stream::None);
    const double x = income->GetCurrencySoftPerSecond();
    for (const Case& c : cases) {
        Progress()->IsSelectCharacterActive(c.selectCharacter);
        ui->isconferenceopened = c.conference;
        ui->isDressingRoomActive = c.dressingRoom;
        // Read anew for each row because the taps of the later rows pay and move the balance.
        const double soft = Resources()->SoftCurrency();
        const double viewers = Progress()->GetAudienceCount(Data::AudienceType::Viewers);
        Run(1.0);
        EXPECT_DOUBLE_EQ(Resources()->SoftCurrency(), soft) << c.name;
        EXPECT_DOUBLE_EQ(Progress()->GetAudienceCount(Data::AudienceType::Viewers), viewers) << c.name;
        ui->DoClick();
        // The balance has not moved during the second above, so the whole difference comes from
        // the tap.
        EXPECT_DOUBLE_EQ(Resources()->SoftCurrency(), soft + (c.tapPays ? x : 0.0)) << c.name;
    }
}

TEST_F(ParameterControllerTest,
       TapsPayWhateverOrderTheStreamControllerStartsInAndTheHandlerLeavesWithTheScene) {
    struct Case {
        const char* name;
        Stream stream;
    };
    const Case cases[] = {
        {"no stream controller", Stream::None},
        {"stream controller placed before the income", Stream::Before},
        {"stream controller placed after the income", Stream::After},
    };
    for (const Case& c : cases) {
        Build(c.stream);
        EXPECT_TRUE(income->paysPerTap()) << c.name;
        const double soft = Resources()->SoftCurrency();
        ui->DoClick();
        // Exactly one payment is expected: a tap handler added twice would pay double, and one
        // lost to the start order would pay nothing.
        EXPECT_DOUBLE_EQ(Resources()->SoftCurrency(), soft + income->GetCurrencySoftPerSecond()) << c.name;
        main->ChangeScene(1);
        // Checked before the game object is destroyed, so ChangeScene itself has to remove the
        // handler.
        EXPECT_TRUE(UIController::OnClickEvent.Empty()) << c.name << ": no tap handler outlives its scene";
        EXPECT_EQ(StreamController::instance, nullptr)
            << c.name << ": no stream controller outlives its scene";
        engine::Destroy(main->gameObject());
        engine::Runtime::Step(1.0 / 60.0);
        // ChangeScene sets this static flag and no next scene runs here to clear it, so it would
        // carry over into the next Build.
        MainController::isSceneChanging = false;
    }
}

TEST_F(ParameterControllerTest, ALocationChangeStoresTheLocationAndRecalculatesIncome) {
    Build(Stream::None);
    const double before = income->GetCurrencySoftPerSecond();
    // The second argument is the one stored as the location. The income comparison below asks only
    // for a different value, not a higher one.
    UILocationElement::OnChangeLocationEvent.Invoke(0, 2);
    EXPECT_EQ(Progress()->Location(), 2);
    EXPECT_NE(income->GetCurrencySoftPerSecond(), before);
}

}  // namespace
