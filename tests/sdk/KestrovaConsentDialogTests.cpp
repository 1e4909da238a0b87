/*
 * Drives the consent dialog through simulated taps and frames, with the player's country and
 * language set by hand. A decision leaves by two routes, the callback given to Show and the JSON
 * record in the preferences, and the tests compare both. Depending on the country and on what is
 * already stored, the dialog asks two pages, one page or none. The country server address refuses
 * connections, so the lookup fails without any outside network.
 */
#include "sdk/GDPR/KestrovaConsentDialog.h"

#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include "SdkTestEnvironment.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "platform/NativeSdk.h"
#include "sdk/GDPR/CountryDetector.h"
#include "sdk/GDPR/KestrovaConsentSimpleLocalizer.h"
#include "sdk/Scripts/KestrovaSettings.h"
#include "support/LocalHttpServer.h"

using Kestrova::AskState;
using Kestrova::KestrovaConsentDialog;
using Kestrova::KestrovaConsentDialogData;
using platform::NativeSdk;

namespace {

// Scene paths of the buttons; renaming an object of the dialog breaks the taps and lookups below.
constexpr const char* kPrivacy = "ConsentDialog/PrivacyDialog/Panel/AcceptButton";
constexpr const char* kAllow = "ConsentDialog/PersonalizationDialog/Panel/AllowButton";
constexpr const char* kDeny = "ConsentDialog/PersonalizationDialog/Panel/DenyButton";

class KestrovaConsentDialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        NativeSdk::Register();
        Kestrova::KestrovaSettings settings;
        // An address that refuses connections makes the country request fail quickly, so the
        // two-second wait in the no-page cases is enough.
        settings.apiServerUrl = testsupport::LocalHttpServer::RefusedUrl("");
        if (settings.apiServerUrl.back() == '/') settings.apiServerUrl.pop_back();
        Kestrova::KestrovaSettings::Set(settings);
        // Press goes through the current event system, so one has to exist before a test taps
        // anything.
        engine::GameObject::Create("EventSystem")->AddComponent<engine::ui::EventSystem>();
        engine::Runtime::Step(1.0 / 60.0);
    }

    // Shows the dialog as the consent flow does for a first decision; the record arrives in `result`.
    KestrovaConsentDialog* ShowFirstDecision() {
        // The callback copies the record into the fixture. As long as result is empty no decision
        // has been made, which differs from a decision to refuse.
        KestrovaConsentDialog* dialog = KestrovaConsentDialog::Instance();
        EXPECT_NE(dialog, nullptr);
        dialog->Show([this](const KestrovaConsentDialogData& d) { result = d; }, false, false, 0, true);
        return dialog;
    }
    // Tells whether the tap landed; a button that is still held back gives false.
    static bool Press(const char* path) { return engine::ui::EventSystem::current()->PressButton(path); }
    // Steps whole frames of a sixtieth of a second, so Wait(1.0) runs about sixty of them without
    // sleeping.
    static void Wait(double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 60.0) engine::Runtime::Step(1.0 / 60.0);
    }
    // Reads the preferences directly instead of through GetAnsweredData, which would fill in a
    // missing or damaged record and hide the difference.
    static std::optional<KestrovaConsentDialogData> Stored() {
        return KestrovaConsentDialogData::FromJson(
            engine::Preferences::GetString(KestrovaConsentDialog::PREFS_KEY));
    }

    sdktest::SdkTestEnvironment env;
    std::optional<KestrovaConsentDialogData> result;
};

}  // namespace

TEST_F(KestrovaConsentDialogTest, PlayerUnderTheLawAcceptsThenDeniesOnceDenyHasAppeared) {
    NativeSdk::SetSimCountry("DE");
    ShowFirstDecision();
    // The first start stores a default record before anything is asked.
    ASSERT_TRUE(Stored());
    EXPECT_EQ(Stored()->AskState, AskState::Unknown);
    EXPECT_TRUE(KestrovaConsentDialog::IsFirstTimeReceived);
    engine::Runtime::Step(1.0 / 60.0);
    ASSERT_TRUE(Press(kPrivacy));
    EXPECT_TRUE(KestrovaConsentDialog::ConsentDialogShown);
    engine::Runtime::Step(1.0 / 60.0);
    EXPECT_TRUE(engine::ui::EventSystem::FindByPath(kAllow) != nullptr);
    // Deny is tried one frame after its page came up, again after about one second, and at last
    // after about 2.1 seconds. The delay is thus held between the last two, without fixing its
    // exact length.
    EXPECT_FALSE(Press(kDeny)) << "Deny is held back at first";
    Wait(1.0);
    EXPECT_FALSE(Press(kDeny));
    EXPECT_FALSE(result);
    Wait(1.1);
    ASSERT_TRUE(Press(kDeny));
    // No frame is stepped after the tap, so the callback and the stored record must both be up to
    // date when the press returns.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->AskState, AskState::PersonalizationAnswered);
    EXPECT_FALSE(result->ShowPersonalized);
    EXPECT_TRUE(result->UnderLaw);
    EXPECT_EQ(result->Country, "DE");
    ASSERT_TRUE(Stored());
    EXPECT_EQ(Stored()->AskState, AskState::PersonalizationAnswered);
    EXPECT_FALSE(Stored()->ShowPersonalized);
    EXPECT_EQ(KestrovaConsentDialog::CountrySource, "sim");
    // The dialog is still allowed to exist in the frame of the answer; one more step must see it
    // removed.
    engine::Runtime::Step(1.0 / 60.0);
    EXPECT_EQ(engine::GameObject::FindObjectOfType<KestrovaConsentDialog>(), nullptr)
        << "a closed dialog is gone";
}

struct NoPageCase {
    const char* name;
    const char* sim;
    bool underLaw;
    bool personalized;
    AskState stored;  // what the record holds afterwards
    // Where the deciding country came from: "sim" for the simulated one, "none" when no source
    // gave a country.
    const char* countrySource;
};

void PrintTo(const NoPageCase& c, std::ostream* os) {
    *os << c.name;
}

class KestrovaConsentDialogNoPage : public KestrovaConsentDialogTest,
                                    public ::testing::WithParamInterface<NoPageCase> {};

// BR is known to be outside the law, so consent is assumed and stored as answered. With no country
// the player is treated as under the law and refused personalisation, and the record stays
// Unknown. Neither case shows a page.
TEST_P(KestrovaConsentDialogNoPage, DecidesFromTheCountryAlone) {
    const NoPageCase& c = GetParam();
    NativeSdk::SetSimCountry(c.sim);
    // Clearing the locale removes the last fallback; otherwise the machine running the test could
    // supply a country.
    NativeSdk::SetLocaleCountry("");
    ShowFirstDecision();
    Wait(2.0);  // the country server is unreachable: the locale (empty here) decides
    ASSERT_TRUE(result);
    EXPECT_EQ(result->UnderLaw, c.underLaw);
    EXPECT_EQ(result->ShowPersonalized, c.personalized);
    EXPECT_FALSE(KestrovaConsentDialog::ConsentDialogShown);
    EXPECT_EQ(KestrovaConsentDialog::CountrySource, c.countrySource);
    ASSERT_TRUE(Stored());
    EXPECT_EQ(Stored()->AskState, c.stored);
}

INSTANTIATE_TEST_SUITE_P(Countries, KestrovaConsentDialogNoPage,
                         ::testing::Values(NoPageCase{"OutsideTheLaw", "BR", false, true,
                                                      AskState::PersonalizationAnswered, "sim"},
                                           // Nothing is kept, so the next start asks again.
                                           NoPageCase{"NoCountryAtAll", "", true, false, AskState::Unknown,
                                                      "none"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KestrovaConsentDialogTest, AStoredRecordResumesWhereThePlayerLeft) {
    KestrovaConsentDialogData halfway;
    halfway.AskState = AskState::PolicyAccepted;
    halfway.Country = "FR";
    // Stored before the dialog is created, as if an earlier run had ended between the two pages.
    KestrovaConsentDialog::SaveAnsweredData(halfway);
    ShowFirstDecision();
    engine::Runtime::Step(1.0 / 60.0);
    EXPECT_EQ(engine::ui::EventSystem::FindByPath(kPrivacy), nullptr);
    // Allow responds one frame after showing, whereas Deny needs the wait seen in the first test.
    ASSERT_TRUE(Press(kAllow));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ShowPersonalized);
    EXPECT_EQ(Stored()->AskState, AskState::PersonalizationAnswered);

    // Asked again (a reset): the personalisation page comes straight up and the new answer replaces the old.
    result.reset();
    // A few frames for the answered dialog to disappear, so that Instance gives a fresh one to
    // show.
    Wait(0.1);
    KestrovaConsentDialog* again = KestrovaConsentDialog::Instance();
    again->Show([this](const KestrovaConsentDialogData& d) { result = d; }, true, false, 0, false);
    // Long enough for Deny to appear; a shorter wait would make the tap fail.
    Wait(2.1);
    ASSERT_TRUE(Press(kDeny));
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ShowPersonalized);
    EXPECT_FALSE(Stored()->ShowPersonalized);
}

TEST_F(KestrovaConsentDialogTest, TheNativeSdksEarlierAnswerFillsAMissingRecord) {
    // The native value 2 means answered without personalisation, the same mapping the record's
    // constructor uses.
    NativeSdk::SetAllowPersonalization(2);
    const KestrovaConsentDialogData d = KestrovaConsentDialog::GetAnsweredData();
    EXPECT_EQ(d.AskState, AskState::PersonalizationAnswered);
    EXPECT_FALSE(d.ShowPersonalized);
    // False here because an earlier answer exists, in contrast to the first start above, where
    // nothing was known.
    EXPECT_FALSE(KestrovaConsentDialog::IsFirstTimeReceived);
    EXPECT_TRUE(env.Logged("Use consent from native save: 2"));
    // A damaged stored text is replaced the same way.
    engine::Preferences::SetString(KestrovaConsentDialog::PREFS_KEY, "{not json");
    EXPECT_EQ(KestrovaConsentDialog::GetAnsweredData().AskState, AskState::PersonalizationAnswered);
    // Reading succeeds only if GetAnsweredData has written a valid record over the damaged text,
    // not just returned one.
    EXPECT_TRUE(Stored());
}

TEST_F(KestrovaConsentDialogTest, TextsFollowTheDeviceLanguage) {
    using Kestrova::KestrovaConsentSimpleLocalizer;
    using Kestrova::MessageCode;
    EXPECT_EQ(KestrovaConsentSimpleLocalizer::Translate("Russian", MessageCode::Allow), "Разрешить");
    EXPECT_EQ(KestrovaConsentSimpleLocalizer::Translate("German", MessageCode::Deny), "Ablehnen");
    // English gives an empty result, just as a language without translations does, so callers must
    // handle a missing text.
    EXPECT_FALSE(KestrovaConsentSimpleLocalizer::Translate("English", MessageCode::Allow));
    EXPECT_FALSE(KestrovaConsentSimpleLocalizer::Translate("Japanese", MessageCode::Allow));
    for (const char* language : {"Russian", "French", "Polish", "German", "Spanish", "Italian", "Portuguese",
                                 "Romanian", "Hungarian", "Czech", "Dutch", "Danish", "Swedish"}) {
        // Codes 0 to 9 in thirteen languages make 130 lookups. A new message code needs this bound
        // raised, or its missing translations go unnoticed.
        for (int code = 0; code < 10; ++code) {
            EXPECT_TRUE(KestrovaConsentSimpleLocalizer::Translate(language, static_cast<MessageCode>(code)))
                << language << " " << code;
        }
    }

    // The language is taken from the process environment, so it is set before the dialog is built
    // and cleared at the end for the tests that follow.
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    NativeSdk::SetSimCountry("DE");
    ShowFirstDecision();
    engine::Runtime::Step(1.0 / 60.0);
    auto* accept = engine::ui::EventSystem::FindByPath(std::string(kPrivacy) + "/Text");
    ASSERT_NE(accept, nullptr);
    EXPECT_EQ(accept->GetComponent<engine::ui::Text>()->GetText(),
              "ПРИНЯТЬ");  // the button's label is upper case
    auto* title = engine::ui::EventSystem::FindByPath("ConsentDialog/PrivacyDialog/Panel/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetComponent<engine::ui::Text>()->GetText(), "Использование данных");
    unsetenv("LC_ALL");
}
