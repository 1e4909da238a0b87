// The money box across a restart: the game quits, the clock moves on, the next start pays the income of the
// time away, clamped and scaled, once the time server agrees with the clock.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "core/SynchronizedTime.h"
#include "core/TimeSyncer.h"
#include "data/config/Constants.h"
#include "data/config/MyTimer.h"
#include "engine/DeviceClock.h"
#include "engine/Input.h"
#include "engine/WebRequest.h"
#include "progression/ProgressionGameTest.h"
#include "support/LocalHttpServer.h"
#include "support/ServerSettings.h"
#include "ui/UIController.h"
#include "ui/popups/MoneyBoxPopup.h"

namespace {

namespace fs = std::filesystem;
using engine::Reachability;

constexpr int64_t kStart = 1767225600;  // 2026-01-01 00:00:00 UTC

class MoneyBoxRestart : public ProgressionGameTest {
  protected:
    void SetUp() override {
        ProgressionGameTest::SetUp();
        dir = fs::path(engine::Application::persistentDataPath());
        engine::DeviceClock::SetForTests(engine::DeviceClock::TimePoint(std::chrono::seconds(kStart)), true);
        Reachability::SetForTests(Reachability::NetworkReachability::ReachableViaLocalAreaNetwork);
        // The server tells the true time; serverLag lets a test move the device clock without it.
        server.Route("GET", "/timestamp.php", [this](const testsupport::LocalHttpServer::Request&) {
            const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                                 engine::DeviceClock::UtcNow().time_since_epoch())
                                 .count();
            return testsupport::LocalHttpServer::Response{.status = 200,
                                                          .body = std::to_string(now - serverLag)};
        });
        testsupport::UseTimeServer(server.Url(""));
        failed = UIController::OnMoneyBoxFailedEvent.Add([this] { ++failures; });
    }
    void TearDown() override {
        UIController::OnMoneyBoxFailedEvent.Remove(failed);
        ProgressionGameTest::TearDown();
        Reachability::ClearOverride();
        engine::DeviceClock::UseSystemClock();
    }

    // Steps game frames until the condition holds or the game seconds run out; before each frame the local
    // server's answers on their way are waited for, so they come in the next frame however busy the machine.
    template <class Pred>
    bool RunUntil(Pred pred, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !pred(); ++i) {
            EXPECT_TRUE(engine::WebRequest::WaitUntilIdle(60.0)) << "the local server answers";
            engine::Runtime::Step(1.0 / 60.0);
        }
        return pred();
    }
    static MoneyBoxPopup* Box() {
        auto* box = engine::GameObject::FindObjectOfType<MoneyBoxPopup>();
        return box != nullptr && box->gameObject()->activeInHierarchy() && !box->IsClosing() ? box : nullptr;
    }
    // Quits with the save written, lets the clock run on and starts again through the loading scene.
    void QuitWaitAndStart(std::chrono::seconds away) {
        ASSERT_TRUE(PlayerData::Save());
        Restart(dir);
        engine::DeviceClock::AdvanceForTests(away);
        engine::SceneManager::LoadScene("Loading");
        Run(9.0);
        ASSERT_NE(UIController::instance, nullptr);
    }
    static void BackKey() {
        engine::Input::QueueKeyDown(engine::KeyCode::Escape);
        engine::Runtime::Step(1.0 / 60.0);
        engine::Input::QueueKeyUp(engine::KeyCode::Escape);
        engine::Runtime::Step(1.0 / 60.0);
    }

    fs::path dir;
    testsupport::LocalHttpServer server;
    int64_t serverLag = 0;
    int failures = 0;
    engine::Event<>::Token failed = 0;
};

TEST_F(MoneyBoxRestart, TwoHoursAwayPayTheClampedIncomeAndTheBackKeyStillPays) {
    StartGame(3, 0);
    Run(3.0);
    EXPECT_EQ(Box(), nullptr) << "a first start has no time away";
    ASSERT_TRUE(MyTimer::HasCustomeTimer("moneybox")) << "the ticks keep the timer";

    QuitWaitAndStart(std::chrono::hours(2));
    ASSERT_TRUE(RunUntil([] { return Box() != nullptr; }, 10.0)) << "the box opened on trusted time";
    MoneyBoxPopup* box = Box();
    const double expected = std::trunc(std::trunc(Income()) * Data::Constants::moneyBoxTimeMax() *
                                       static_cast<double>(Data::Constants::MoneyBoxBaseCoef()));
    ASSERT_GT(expected, 0.0);
    EXPECT_DOUBLE_EQ(box->money, expected) << "income x the maximum interval x the coefficient";
    EXPECT_EQ(box->priceHard, 12);
    EXPECT_EQ(box->allTimeLabel->text, "2h 0m");

    const double before = Resources().SoftCurrency();
    BackKey();
    EXPECT_GE(Resources().SoftCurrency() - before, expected) << "the back key takes the plain sum";
    EXPECT_LT(Resources().SoftCurrency() - before, expected + 10 * Income());
    Run(1.0);
    EXPECT_EQ(Box(), nullptr);

    const double paid = Resources().SoftCurrency();
    ASSERT_TRUE(PlayerData::Save());
    Restart(dir);
    EXPECT_GE(Resources().SoftCurrency(), paid - 0.5) << "the payment is in the save";
}

TEST_F(MoneyBoxRestart, TheTripleTakeChargesHardCurrencyAndAMovedClockEarnsNothing) {
    StartGame(3, 0);
    ASSERT_TRUE(Resources().AddCurrency(Data::CurrencyType::Hard, 20));
    Run(3.0);
    // Four minutes away (and the seconds of the loading scene): more than an eighth of the maximum.
    QuitWaitAndStart(std::chrono::minutes(4));
    ASSERT_TRUE(RunUntil([] { return Box() != nullptr; }, 10.0));
    MoneyBoxPopup* box = Box();
    EXPECT_EQ(box->priceHard, 3) << "about 250 s: above an eighth of 1200 s, not above a quarter";
    const double money = box->money;
    const double hard = Resources().HardCurrency();
    const double soft = Resources().SoftCurrency();
    Run(4.5);
    box->OnX3ButtonClick();
    EXPECT_EQ(Resources().HardCurrency(), hard - 3);
    EXPECT_GE(Resources().SoftCurrency() - soft, 3 * money);
    Run(1.0);

    // The device clock moved a day on while the server's time did not: the box stays shut.
    serverLag = 86400;
    const int failuresBefore = failures;
    QuitWaitAndStart(std::chrono::hours(24));
    EXPECT_FALSE(RunUntil([] { return Box() != nullptr; }, 10.0));
    EXPECT_GT(failures, failuresBefore) << "the failure is told, so the VIP reward can follow";
}

}  // namespace
