/*
 * Drives the consent service through its asynchronous calls and checks what it answers, on which
 * thread, and what it leaves in the native consent store. A test sets the simulated country and
 * perhaps a behaviour, sends a request whose callback fills an Answer, and blocks on that Answer
 * before looking at the service's state. The usual path is update, load form, show form, answer
 * form. The fixture gives each test its own preferences database and shuts the service down
 * afterwards, because country, behaviour and status are reached through static calls.
 */
#include "platform/ConsentService.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "engine/Preferences.h"
#include "platform/NativeSdk.h"

using platform::ConsentService;
using platform::NativeSdk;

namespace {

// Waits (briefly) for one callback of the service and remembers the thread it came on.
struct Answer {
    // Guards the fields below, which the service's thread writes while the test thread waits. The
    // tests read them without the lock once Wait has returned true.
    std::mutex lock;
    std::condition_variable cv;
    bool done = false;
    std::optional<ConsentService::FormError> error;
    std::shared_ptr<ConsentService::ConsentForm> form;
    std::thread::id thread;

    void Set(std::optional<ConsentService::FormError> e,
             std::shared_ptr<ConsentService::ConsentForm> f = nullptr) {
        std::lock_guard<std::mutex> guard(lock);
        error = std::move(e);
        form = std::move(f);
        thread = std::this_thread::get_id();
        done = true;
        // Notified with the lock still held, so the waiter cannot return and let this Answer go
        // out of scope while notify_all is running.
        cv.notify_all();
    }
    // A generous bound: the answer is an event, and a busy machine may be slow to run the service's thread.
    bool Wait(int ms = 30000) {
        std::unique_lock<std::mutex> guard(lock);
        // The done flag covers an answer that came before the wait began as well as spurious
        // wakeups. The result is false if the time runs out first.
        return cv.wait_for(guard, std::chrono::milliseconds(ms), [this] { return done; });
    }
};

class ConsentServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tapcast-consent-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        ASSERT_TRUE(engine::Preferences::Open(dir + "/prefs.sqlite"));
    }
    // The service goes first because its answers arrive on other threads; the database is closed
    // before its directory is deleted.
    void TearDown() override {
        ConsentService::Shutdown();
        engine::Preferences::Close();
        std::filesystem::remove_all(dir);
    }
    std::string dir;
};

}  // namespace

TEST_F(ConsentServiceTest, ThreadAnswersComeFromTheServiceThreadAndTheRegionDecidesTheForm) {
    struct Case {
        const char* country;
        bool formAvailable;
        ConsentService::ConsentStatus status;
    };
    // One country where consent is required and a form is offered, and one where neither holds.
    const Case cases[] = {{"DE", true, ConsentService::ConsentStatus::Required},
                          {"US", false, ConsentService::ConsentStatus::NotRequired}};
    for (const Case& c : cases) {
        NativeSdk::SetSimCountry(c.country);
        Answer answer;
        ConsentService::RequestConsentInfoUpdate(false, [&](auto e) { answer.Set(e); });
        ASSERT_TRUE(answer.Wait()) << c.country;
        EXPECT_FALSE(answer.error) << c.country;
        // The callback does not run on the caller's thread, so whatever it touches needs a lock or
        // an atomic.
        EXPECT_NE(answer.thread, std::this_thread::get_id());
        EXPECT_EQ(ConsentService::IsConsentFormAvailable(), c.formAvailable) << c.country;
        EXPECT_EQ(ConsentService::GetConsentStatus(), c.status) << c.country;
    }
}

TEST_F(ConsentServiceTest, ThreadFormAnswerIsKeptInTheNativeConsentStore) {
    NativeSdk::SetSimCountry("FR");
    Answer update;
    ConsentService::RequestConsentInfoUpdate(false, [&](auto e) { update.Set(e); });
    ASSERT_TRUE(update.Wait());
    Answer load;
    // The form is requested only after the update has answered.
    ConsentService::LoadConsentForm([&](auto form, auto e) { load.Set(e, form); });
    ASSERT_TRUE(load.Wait());
    ASSERT_TRUE(load.form);
    std::atomic<int> shown{0};
    ConsentService::SetFormShownHandler([&] { shown.fetch_add(1); });
    Answer dismissed;
    load.form->Show([&](auto e) { dismissed.Set(e); });
    // Checked without any wait: the form counts as showing and the shown handler has run by the
    // time Show returns.
    EXPECT_TRUE(ConsentService::IsFormShowing());
    EXPECT_EQ(shown.load(), 1);
    // Refusing is an answer too: the status becomes Obtained and the user counts as asked, but
    // personalized ads stay off.
    ConsentService::AnswerForm(false);
    ASSERT_TRUE(dismissed.Wait());
    EXPECT_FALSE(dismissed.error);
    EXPECT_EQ(ConsentService::GetConsentStatus(), ConsentService::ConsentStatus::Obtained);
    EXPECT_TRUE(NativeSdk::HadAsked());
    EXPECT_FALSE(NativeSdk::CanShowPersonalizedAds());
}

TEST_F(ConsentServiceTest, ThreadFaultsAreAnErrorOrSilence) {
    NativeSdk::SetSimCountry("DE");
    ConsentService::SetBehaviour({ConsentService::Reply::Error, ConsentService::Reply::Error, 5});
    Answer failed;
    ConsentService::RequestConsentInfoUpdate(false, [&](auto e) { failed.Set(e); });
    ASSERT_TRUE(failed.Wait());
    ASSERT_TRUE(failed.error);
    EXPECT_FALSE(failed.error->message.empty());

    ConsentService::SetBehaviour({ConsentService::Reply::Never, ConsentService::Reply::Never, 5});
    Answer silent;
    ConsentService::RequestConsentInfoUpdate(false, [&](auto e) { silent.Set(e); });
    EXPECT_TRUE(ConsentService::WaitForAnswers(30.0)) << "a silent service has nothing on the way";
    // A short wait, since here running out of time is the expected result.
    EXPECT_FALSE(silent.Wait(100));
}

// Waiting for the answers on their way returns once each has been delivered, however late they come, so a
// test between frames never races the service's threads.
TEST_F(ConsentServiceTest, ThreadWaitingForAnswersReturnsOnceEachOnItsWayWasDelivered) {
    NativeSdk::SetSimCountry("DE");
    EXPECT_TRUE(ConsentService::WaitForAnswers(0.0)) << "nothing asked, nothing on the way";
    ConsentService::SetBehaviour({ConsentService::Reply::Answer, ConsentService::Reply::Answer, 200});
    // Atomic because the callbacks add to it from the service's side while the test thread reads
    // it.
    std::atomic<int> answers{0};
    ConsentService::RequestConsentInfoUpdate(false, [&](auto) {
        // An answer that asks again: the second is on its way before the first counts as delivered.
        ConsentService::LoadConsentForm([&](auto, auto) { answers.fetch_add(1); });
        answers.fetch_add(1);
    });
    ConsentService::RequestConsentInfoUpdate(false, [&](auto) { answers.fetch_add(1); });
    ASSERT_TRUE(ConsentService::WaitForAnswers(30.0));
    // Two from the first request (its own answer and the form it asked for) and one from the
    // second.
    EXPECT_EQ(answers.load(), 3);
}
