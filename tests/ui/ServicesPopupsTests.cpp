// The rules of the settings rows, the language chooser and the rate-us screens, on the game's own popup
// layer with a saved game loaded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreTestEnvironment.h"
#include "core/CustomePlayerSettings.h"
#include "data/config/MyTimer.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "data/save/PlayerSettingsWrapper.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Application.h"
#include "engine/Crypto.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "services/EmailSender.h"
#include "ui/RegisterUiComponents.h"
#include "ui/popups/RateUsPopups.h"
#include "ui/popups/SettingsPopup.h"
#include "ui/popups/UIPopupController.h"

namespace {

// Fixture that loads a save and instantiates the shipped popup layer, so the tests drive the real
// popups through their registry.
class ServicesPopups : public CoreTestEnvironment {
  protected:
    void SetUp() override {
        CoreTestEnvironment::SetUp();
        // Opened and launched addresses are kept by the application object, so they are emptied
        // here and each test can count its own from zero.
        engine::Application::ResetForTests();
        ASSERT_TRUE(PlayerData::Load());
        layer = engine::Instantiate("Popups/PopupLayer");
        ASSERT_NE(layer, nullptr);
        registry = layer->GetComponent<UIPopupController>();
        // The layer is created before its registry is initialised, and Init comes before any test
        // asks for a popup.
        registry->Init();
    }
    void TearDown() override {
        for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
            engine::DestroyImmediate(root);
        BasePopup::PopupActive.Clear();
        // These events are static and outlive the test. A listener left behind would hold
        // references to a finished test's local variables.
        UISettingsGroup::OnSettingsChangedEvent.Clear();
        CoreTestEnvironment::TearDown();
    }
    template <typename T>
    T* Open(PopupType type) {
        // The result is null when the registry shows nothing or the popup is of another class, so
        // callers check it before use.
        auto* popup = dynamic_cast<T*>(registry->ShowPopupByType(type));
        Run(2.5);  // past the moment its buttons are blocked
        return popup;
    }
    static void Run(double seconds) {
        // Time is played in steps of a sixtieth of a second, so animations and delayed clicks pass
        // through their intermediate states.
        for (double t = 0; t < seconds; t += 1.0 / 60.0) engine::Runtime::Step(1.0 / 60.0);
    }
    // The layer's popup of that type; the layer's order grows with every screen the game gains.
    template <typename T>
    T* Find(PopupType type) const {
        for (const auto& p : registry->popup)
            if (p && p->GetPopupType() == type) return dynamic_cast<T*>(p.get());
        return nullptr;
    }
    // True means that the rating question will not be asked again by itself.
    static bool ReminderOff() { return PlayerData::ProgressWrapper()->IsRateUsDeactivated(); }

    engine::GameObject* layer = nullptr;
    UIPopupController* registry = nullptr;
};

TEST_F(ServicesPopups, EachRowFlipsItsSettingAndTellsTheValueReadAfterTheChange) {
    auto* settings = Open<SettingsPopup>(PopupType::Settings);
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->settingsGroup.size(), 5u);
    std::vector<std::pair<Data::SettingType, int>> told;
    UISettingsGroup::OnSettingsChangedEvent.Add([&](Data::SettingType t, int v) { told.emplace_back(t, v); });
    // The first pass turns every row off. For the ads row off means that the no-ads perk is on,
    // and for the reminder row that the question is deactivated.
    for (const auto& row : settings->settingsGroup) row->OnClick();
    EXPECT_EQ(CustomePlayerSettings::GetMusicVolume(), 0.0f);
    EXPECT_EQ(CustomePlayerSettings::GetSoundVolume(), 0.0f);
    EXPECT_FALSE(CustomePlayerSettings::IsVibrationEnabled());
    EXPECT_TRUE(PlayerData::PlayerSettingsWrapper()->NoAds());
    EXPECT_TRUE(ReminderOff());
    for (const auto& row : settings->settingsGroup) row->OnClick();
    EXPECT_EQ(CustomePlayerSettings::GetMusicVolume(), 0.5f) << "music comes back at half volume";
    EXPECT_EQ(CustomePlayerSettings::GetSoundVolume(), 1.0f);
    ASSERT_EQ(told.size(), 10u);
    // Five rows clicked twice give ten messages: indexes 0 to 4 carry 0 and 5 to 9 carry 1. A
    // message sent before the change would carry the opposite values.
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(told[i].second, 0) << i;
        EXPECT_EQ(told[i + 5].second, 1) << i;
    }
    Run(0.5);
    EXPECT_FLOAT_EQ(settings->settingsGroup[0]->slider->GetValue(), 1.0f) << "the switch slid back on";
}

TEST_F(ServicesPopups, TheAdsSwitchTurnedBackOnLeavesThePerksBoughtSeparately) {
    auto* perks = PlayerData::PlayerSettingsWrapper();
    perks->SubscriptionEnable(true);
    perks->SetAds2Enable(false);
    // Switching ads off and on again touches just the first perk. The second perk and VIP were set
    // beforehand and have to survive the round trip.
    CustomePlayerSettings::SetAds(false);
    CustomePlayerSettings::SetAds(true);
    EXPECT_FALSE(perks->NoAds());
    EXPECT_TRUE(perks->IsInterstitialBlocked()) << "the second perk and VIP still block interstitials";
    EXPECT_TRUE(perks->IsFreeReward()) << "VIP still pays rewards without videos";

    // The no-ads button is offered only while neither perk is on.
    auto* settings = Open<SettingsPopup>(PopupType::Settings);
    ASSERT_NE(settings, nullptr);
    // The first perk is off again, but the second is still on, so the button stays hidden.
    EXPECT_FALSE(settings->noAdsButton->activeSelf());
}

TEST_F(ServicesPopups, TheLanguageArrowsWrapBothWaysAndShowTheNameInTheNewLanguage) {
    auto* settings = Open<SettingsPopup>(PopupType::Settings);
    ASSERT_NE(settings, nullptr);
    auto* chooser = settings->gameObject()->GetComponentInChildren<UILanguageSettings>();
    ASSERT_NE(chooser, nullptr);
    // The start is fixed because English and Portuguese are the two ends of the cycle: one step
    // left wraps to the end and one step right wraps back.
    chooser->lang = Data::TypeLanguage::english;
    chooser->MoveLeft();
    EXPECT_EQ(chooser->lang, Data::TypeLanguage::portugese);
    EXPECT_EQ(PlayerData::PlayerSettingsWrapper()->Language(), Data::TypeLanguage::portugese);
    EXPECT_EQ(chooser->langName->GetText(), "Português");
    EXPECT_EQ(settings->settingsGroup[0]->name->GetText(), "Música") << "the rows follow the language";
    chooser->MoveRight();
    EXPECT_EQ(chooser->lang, Data::TypeLanguage::english);
    EXPECT_EQ(settings->settingsGroup[0]->name->GetText(), "Music");
}

TEST_F(ServicesPopups, ThePositiveAnswerTurnsTheReminderBackOnAfterHalfASecondAndOpensTheStorePage) {
    PlayerData::ProgressWrapper()->IsRateUsDeactivated(true);  // as the scheduler leaves it
    auto* question = Open<RateUsMainPopup>(PopupType::RateUsMain);
    ASSERT_NE(question, nullptr);
    question->OnPositiveClick();
    // At 0.4 s the positive screen is open but its automatic click is still to come. The next half
    // second takes the time to 0.9 s, past that click.
    Run(0.4);
    auto* positive = Find<RateUsPositivePopup>(PopupType::RateUsPositive);
    ASSERT_NE(positive, nullptr);
    ASSERT_TRUE(positive->gameObject()->activeSelf());
    EXPECT_TRUE(ReminderOff());
    Run(0.5);
    EXPECT_FALSE(ReminderOff()) << "the switch clicked itself back on";
    Run(2.0);
    // The click on the store button deactivates the question again, because the player has now
    // answered it.
    positive->OnPositiveClick();
    Run(0.5);
    EXPECT_TRUE(ReminderOff());
    ASSERT_EQ(engine::Application::launchedURLs().size(), 1u);
    EXPECT_EQ(engine::Application::launchedURLs()[0],
              Kestrova::Localization::Localizator::localized("rateus_link_googleplay"));
}

TEST_F(ServicesPopups, TheNegativeScreenNeedsTwoCharactersAndMailsThemWhileADismissRemindsLater) {
    PlayerData::ProgressWrapper()->IsRateUsDeactivated(true);
    auto* question = Open<RateUsMainPopup>(PopupType::RateUsMain);
    ASSERT_NE(question, nullptr);
    question->OnNegativeClick();
    // This is long enough for the negative screen to open and for an automatic click to have
    // happened, so the unchanged reminder below means that there was none.
    Run(2.8);
    auto* negative = Find<RateUsNegativePopup>(PopupType::RateUsNegative);
    ASSERT_NE(negative, nullptr);
    ASSERT_TRUE(negative->gameObject()->activeSelf());
    EXPECT_TRUE(ReminderOff()) << "no automatic click when the reminder was already off";
    ASSERT_EQ(negative->buttons.size(), 1u);
    UIButtonSetup* send = negative->buttons[0].get();
    EXPECT_FALSE(send->IsActive());
    negative->inputField->SetText("a");
    EXPECT_FALSE(send->IsActive()) << "one character is not enough";
    EXPECT_FALSE(negative->CanSend());
    // The handler is called directly, past the inactive button, so it has to check the text length
    // itself and leave the screen open.
    negative->OnSendClick();
    EXPECT_TRUE(negative->gameObject()->activeSelf());
    // The text holds a space, an ampersand and a question mark. Unescaped, the ampersand would end
    // the body and start another mail field; in the address they become %20, %26 and %3F.
    negative->inputField->SetText("Fix & more?");
    EXPECT_TRUE(send->IsActive());
    negative->OnSendClick();
    Run(0.5);
    ASSERT_EQ(engine::Application::launchedURLs().size(), 1u);
    EXPECT_EQ(engine::Application::launchedURLs()[0],
              "mailto:" + Kestrova::Localization::Localizator::localized("rateus_email") + "?subject=" +
                  EmailSender::MyEscapeURL(RateUsNegativePopup::Subject()) + "&body=Fix%20%26%20more%3F");

    // Leaving the next one without sending restarts the remind-later timer.
    ASSERT_NE(Open<RateUsNegativePopup>(PopupType::RateUsNegative), nullptr);
    // Sending the mail did not start the timer, so its presence after the dismissal can come just
    // from the dismissal.
    EXPECT_FALSE(MyTimer::HasCustomeTimer(RateUs::kRemindLaterTimer));
    // The pointer found earlier is used again, as the registry shows the same popup object each
    // time it is asked for this type.
    negative->OnNegativeClick();
    Run(0.5);
    EXPECT_TRUE(MyTimer::HasCustomeTimer(RateUs::kRemindLaterTimer));
}

TEST(EmailSender, EscapesEveryReservedByteOpensOnlyOneAddressAndCapsTheBody) {
    engine::Application::ResetForTests();
    // Escaping works on bytes: the dash is three bytes in UTF-8 and becomes three escapes, and the
    // line break becomes %0A.
    EXPECT_EQ(EmailSender::MyEscapeURL("a b&c?d#e+f\ng—"), "a%20b%26c%3Fd%23e%2Bf%0Ag%E2%80%94");
    // The rejected addresses are empty, lack an @, carry extra mail fields after ? or &, or name
    // another scheme. Each must give an empty result and open nothing.
    for (const char* bad : {"", "nobody", "a@b.c?cc=x@y.z", "a@b.c&bcc=x", "javascript:a@b"})
        EXPECT_TRUE(EmailSender::SendEmail(bad, "s", "b").empty()) << bad;
    EXPECT_TRUE(engine::Application::openedURLs().empty());
    const std::string url =
        EmailSender::SendEmail("a@b.c", "s", std::string(EmailSender::kMaxBodyBytes * 2, 'x'));
    // The body is twice the limit and each x stays one byte, so the result fits just if the body
    // was cut. The spare 100 bytes cover the address, the subject and the field names.
    EXPECT_LT(url.size(), EmailSender::kMaxBodyBytes + 100);
    // The cut is marked in the body by the word cut in square brackets, which appear here in
    // escaped form.
    EXPECT_NE(url.find("%5Bcut%5D"), std::string::npos);
}

}  // namespace
