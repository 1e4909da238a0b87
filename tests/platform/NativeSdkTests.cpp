/*
 * Checks the simulated native library as the game reaches it, through Java class handles and the
 * bridge. State is set on the C++ side with static setters, read back through bridge calls, and
 * calls such as init and logEvent are recorded for inspection. The fixture opens a fresh
 * preferences database before it registers the handlers, so stored ids and consent decisions start
 * out empty in each test.
 */
#include "platform/NativeSdk.h"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/Preferences.h"
#include "platform/JavaBridge.h"

using platform::JavaClass;
using platform::JavaException;
using platform::JavaObject;
using platform::NativeSdk;

namespace {

class NativeSdkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tapcast-native-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
        ASSERT_TRUE(engine::Preferences::Open(dir + "/prefs.sqlite"));
        NativeSdk::Register();
    }
    void TearDown() override {
        // The failing switch is static, so left on it would make the calls of later tests throw.
        NativeSdk::SetFailing(false);
        engine::Preferences::Close();
        std::filesystem::remove_all(dir);
    }
    const JavaClass sdk{"com.kestrova.sdk.KestApplication"};
    const JavaClass optgate{"com.kestrova.optgate.Manager"};
    std::string dir;
};

// Fetches the activity through the bridge like any other static field, so it needs the handlers
// that SetUp registers.
JavaObject Activity() {
    return JavaClass("com.corvel.player.CorvelPlayerActivity").GetStatic<JavaObject>("currentActivity");
}

}  // namespace

TEST_F(NativeSdkTest, AnswersTheSdkCallsThroughTheJavaBridgeFromStoredState) {
    NativeSdk::SetSimCountry("de");
    NativeSdk::SetLocaleCountry("FR");
    NativeSdk::SetAllowPersonalization(2);
    // The country codes come back in the letter case they were set in: de stays lower case and FR
    // upper case.
    EXPECT_EQ(sdk.CallStatic<std::string>("getCountry", Activity(), platform::JavaValue()), "de");
    EXPECT_EQ(sdk.CallStatic<std::string>("getCountryFromLocale"), "FR");
    EXPECT_EQ(sdk.CallStatic<int>("isAllowedPersonalization", Activity()), 2);

    EXPECT_TRUE(sdk.CallStatic<bool>("init", Activity(), std::string(), false, true, platform::JavaValue(),
                                     std::string("sha")));
    ASSERT_EQ(NativeSdk::InitCalls().size(), 1u);
    EXPECT_TRUE(NativeSdk::InitCalls()[0].personalized);
    // No argument of this call carries a country, and the record leaves it unset instead of
    // filling in the sim country de.
    EXPECT_FALSE(NativeSdk::InitCalls()[0].country.has_value());

    sdk.CallStatic("logEvent", std::string("enable_pers"), std::string("PersonalizationDialog"),
                   std::string("sim"));
    ASSERT_EQ(NativeSdk::LoggedEvents().size(), 1u);
    EXPECT_EQ(NativeSdk::LoggedEvents()[0],
              (std::vector<std::string>{"enable_pers", "PersonalizationDialog", "sim"}));

    // The ids are made once and kept across calls.
    const std::string user = sdk.CallStatic<std::string>("getUser");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    // The second id follows on a line of its own.
    EXPECT_EQ(user.rfind("uuid:", 0), 0u) << user;
    EXPECT_NE(user.find("\ngaid:"), std::string::npos);
    EXPECT_EQ(sdk.CallStatic<std::string>("getUser"), user);
    EXPECT_FALSE(sdk.CallStatic<std::string>("getReferrer").empty());
}

TEST_F(NativeSdkTest, ConsentStoreFollowsTheRegionUntilADecisionIsRecorded) {
    const JavaObject app = Activity().Call<JavaObject>("getApplication");
    ASSERT_FALSE(app.IsNull());
    struct Case {
        const char* sim;
        bool underLaw;
    };
    // Upper and lower case codes are mixed on purpose, since the region test has to accept both.
    for (const Case& c : {Case{"de", true}, Case{"GB", true}, Case{"us", false}, Case{"ru", false}}) {
        NativeSdk::SetSimCountry(c.sim);
        EXPECT_EQ(optgate.CallStatic<bool>("IsGDPRUser", app), c.underLaw) << c.sim;
        // Asking about the region does not count as having asked the user.
        EXPECT_FALSE(optgate.CallStatic<bool>("HadAsked", app));
    }
    // The sim country is still ru from the last round of the loop, so the true below comes from
    // the recorded decision and not from the region. The first argument is the answer to
    // IsGDPRUser, the second to CanShowPersonalizedAds.
    NativeSdk::SetConsentDecision(true, false);
    EXPECT_TRUE(optgate.CallStatic<bool>("IsGDPRUser", app));
    EXPECT_FALSE(optgate.CallStatic<bool>("CanShowPersonalizedAds", app));
    EXPECT_TRUE(optgate.CallStatic<bool>("HadAsked", app));
    NativeSdk::ClearConsentDecision();
    EXPECT_FALSE(optgate.CallStatic<bool>("HadAsked", app));
}

TEST_F(NativeSdkTest, AFailingLibraryThrowsLikeJava) {
    NativeSdk::SetFailing(true);
    EXPECT_THROW(sdk.CallStatic<bool>("init", Activity(), std::string(), false, false, platform::JavaValue(),
                                      std::string()),
                 JavaException);
    EXPECT_THROW(sdk.CallStatic<std::string>("getCountryFromLocale"), JavaException);
    // The switch covers the consent class as well as the main one.
    EXPECT_THROW(optgate.CallStatic<bool>("HadAsked", JavaObject()), JavaException);
    // An init that throws leaves no entry behind.
    EXPECT_TRUE(NativeSdk::InitCalls().empty());
}
