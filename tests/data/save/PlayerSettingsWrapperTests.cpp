/*
 * Checks the player's settings: how the two no-ads perks and the VIP subscription set the
 * advertising switches, what a reset keeps, and how the game's language is chosen. The perk tests
 * run the wrapper over a local record and compare five switches and the events raised. The
 * language tests use the shared player state: the first read or use of the language picks it from
 * the device, marks it as chosen, and SetLocalizatorLanguage then writes its number to the
 * preferences. Later device changes leave that choice alone.
 */
#include "data/save/PlayerSettingsWrapper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/SaveTestEnvironment.h"
#include "engine/Preferences.h"

namespace {

// The five switches a perk can touch, gathered so that a case can state its whole outcome in one
// row. The order is that of the braces in the case table.
struct Flags {
    bool NoAds, NoAds2, IsInterstitialBlocked, IsFreeReward, isSubscriptionActive;
    bool operator==(const Flags&) const = default;
};

// Fills Flags by position, so the order here must stay that of its fields; as they are all bool, a
// swap would still compile.
Flags Read(const PlayerSaveData::SaveData::PlayerSettingsData& d) {
    return {d.NoAds, d.NoAds2, d.IsInterstitialBlocked, d.IsFreeReward, d.isSubscriptionActive};
}

// One scenario: the calls to make, the switches afterwards and the events in the order raised. An
// unexpected event fails the case just as a missing one does.
struct PerkCase {
    const char* name;
    std::function<void(PlayerSettingsWrapper&)> steps;
    Flags expected;
    std::vector<std::string> events;
};

}  // namespace

TEST(PlayerSettingsWrapper, PerksDriveTheAdSwitchesAndTheirEvents) {
    // The argument says whether ads are shown, so SetAdsEnable(false) switches the perk on. The
    // first perk blocks interstitials and gives free rewards, the second blocks interstitials
    // alone, and VIP does both. The two shared switches stay on while something still grants them.
    // Events mark a perk going on or VIP changing; switching a no-ads perk off is silent.
    const std::vector<PerkCase> cases = {
        {"no-ads on twice",
         [](auto& w) {
             w.SetAdsEnable(false);
             w.SetAdsEnable(false);
         },
         {true, false, true, true, false},
         {"NoAdsSuccess"}},
        {"no-ads on then off",
         [](auto& w) {
             w.SetAdsEnable(false);
             w.SetAdsEnable(true);
         },
         {false, false, false, false, false},
         {"NoAdsSuccess"}},
        {"second no-ads on",
         [](auto& w) { w.SetAds2Enable(false); },
         {false, true, true, false, false},
         {"NoAds2Success"}},
        {"VIP on and off with the second perk",
         [](auto& w) {
             // Ending VIP falls back to what the second perk grants: interstitials stay blocked,
             // but free rewards, which VIP alone gave, go away.
             w.SetAds2Enable(false);
             w.SubscriptionEnable(true);
             w.SubscriptionEnable(false);
         },
         {false, true, true, false, false},
         {"NoAds2Success", "VIP true", "VIP false"}},
        {"VIP off keeps the first perk's switches",
         [](auto& w) {
             // Here VIP adds nothing to the switches, and its end must not take away the free
             // rewards that the first perk grants.
             w.SetAdsEnable(false);
             w.SubscriptionEnable(true);
             w.SubscriptionEnable(false);
         },
         {true, false, true, true, false},
         {"NoAdsSuccess", "VIP true", "VIP false"}},
        {"VIP unchanged raises nothing",
         [](auto& w) { w.SubscriptionEnable(false); },
         {false, false, false, false, false},
         {}},
        // Switching a no-ads perk off must not take back what VIP pays for.
        {"no-ads off while VIP",
         [](auto& w) {
             w.SubscriptionEnable(true);
             w.SetAdsEnable(false);
             w.SetAdsEnable(true);
         },
         {false, false, true, true, true},
         {"VIP true", "NoAdsSuccess"}},
        {"second no-ads off while VIP",
         [](auto& w) {
             w.SubscriptionEnable(true);
             w.SetAds2Enable(false);
             w.SetAds2Enable(true);
         },
         {false, false, true, true, true},
         {"VIP true", "NoAds2Success"}},
    };
    for (const auto& c : cases) {
        // A fresh record and wrapper for each case keep perks and handlers from carrying over.
        PlayerSaveData::SaveData::PlayerSettingsData data;
        PlayerSettingsWrapper wrapper(data);
        std::vector<std::string> events;
        wrapper.NoAdsSuccess.Add([&] { events.push_back("NoAdsSuccess"); });
        wrapper.NoAds2Success.Add([&] { events.push_back("NoAds2Success"); });
        wrapper.ChangeSubscriptionState.Add(
            [&](bool on) { events.push_back(on ? "VIP true" : "VIP false"); });
        c.steps(wrapper);
        EXPECT_EQ(Read(data), c.expected) << c.name;
        EXPECT_EQ(events, c.events) << c.name;
    }
}

TEST(PlayerSettingsWrapper, FullResetClearsPerksButKeepsPurchasesAndLanguage) {
    // The values are given by position and differ from the defaults, Vibration being false for
    // instance, so that a field the reset skips shows up.
    PlayerSaveData::SaveData::PlayerSettingsData data{true, true, true, true,  true,
                                                      true, 0.2f, 0.3f, false, Data::TypeLanguage::french};
    PlayerSettingsWrapper wrapper(data);
    wrapper.SetDefaut(false);
    EXPECT_TRUE(data.NoAds) << "a prestige reset leaves the settings alone";
    wrapper.SetDefaut(true);
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ(Read(data), (Flags{false, false, false, false, false}));
    EXPECT_EQ(data.MusicVolume, 1.0f);
    EXPECT_EQ(data.SoundVolume, 1.0f);
    EXPECT_TRUE(data.Vibration);
    // The record of past purchases and the chosen language outlive even the full reset.
    EXPECT_TRUE(data.HadPurchases);
    EXPECT_EQ(data.Language, Data::TypeLanguage::french);
}

namespace {

// A suite of its own, since GoogleTest does not let tests with a fixture share a suite with the
// plain ones above.
class PlayerSettingsLanguageTest : public PlayerStateTest {};

}  // namespace

// Languages are numbered as the localization numbers system languages (Danish 8 ... Spanish 34).
TEST_F(PlayerSettingsLanguageTest, DeviceLanguageChosenOnceAndAppliedToTheTexts) {
    struct Case {
        int device;
        Data::TypeLanguage saved;
        int applied;
        const char* logged;
    };
    // For a supported language the applied number equals the device's. Number 22 has no
    // counterpart in the game, so it is saved as English and applied as 10.
    const Case cases[] = {
        {8, Data::TypeLanguage::danish, 8, "LocalizatorSetDanish"},
        {14, Data::TypeLanguage::french, 14, "LocalizatorSetFrench"},
        {21, Data::TypeLanguage::italian, 21, "LocalizatorSetItalian"},
        {23, Data::TypeLanguage::korean, 23, "LocalizatorSetKorean"},
        {30, Data::TypeLanguage::russian, 30, "LocalizatorSetRussian"},
        {34, Data::TypeLanguage::spanish, 34, "LocalizatorSetSpanish"},
        {28, Data::TypeLanguage::portugese, 28, "LocalizatorSetPortugese"},
        {22, Data::TypeLanguage::english, 10, "LocalizatorSetEnglish"},
    };
    auto& settings = *PlayerData::PlayerSettingsWrapper();
    for (const auto& c : cases) {
        // With the mark cleared the next read of Language picks from the device again, which lets
        // one test go through several first starts.
        PlayerData::InfoWrapper()->IsLanguageInited(false);
        engine::Preferences::SetInt("localizatorForceLanguage", c.device);
        // This read does more than return a value: it stores the choice and sets the mark checked
        // next.
        EXPECT_EQ(settings.Language(), c.saved) << c.device;
        EXPECT_TRUE(PlayerData::InfoWrapper()->IsLanguageInited());
        // Number 30 is Russian, a real change of device language for the rows other than the
        // Russian one.
        engine::Preferences::SetInt("localizatorForceLanguage", 30);
        EXPECT_EQ(settings.Language(), c.saved) << "later device changes do not change the saved language";
        // Drops earlier messages, so the text looked for below must come from this call.
        log.Clear();
        settings.SetLocalizatorLanguage();
        // The preference was 30 just before, so reading the row's own number shows that the saved
        // language was written over it.
        EXPECT_EQ(engine::Preferences::GetInt("localizatorForceLanguage", -1), c.applied) << c.device;
        EXPECT_TRUE(Logged(engine::LogType::Log, c.logged)) << c.device;
    }
    settings.Language(Data::TypeLanguage::portugese);
    settings.SetLocalizatorLanguage();
    EXPECT_EQ(engine::Preferences::GetInt("localizatorForceLanguage", -1), 28)
        << "a saved Portuguese stays Portuguese at the next start";
}

namespace {

// Sets the desktop's language the way a session does, and puts the old settings back afterwards.
class DesktopLanguage {
  public:
    // LC_ALL and LC_MESSAGES take precedence over LANG, so they are removed first; otherwise a
    // value from the surrounding session would hide the one set here.
    explicit DesktopLanguage(const char* lang) {
        for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* old = std::getenv(name);
            // The text is copied because the pointer from getenv may become invalid once the
            // variable changes. An empty optional records that the variable was not set, which is
            // different from being set to empty text.
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            unsetenv(name);
        }
        setenv("LANG", lang, 1);
    }
    // A variable that did not exist before is removed again and not left behind as an empty one.
    ~DesktopLanguage() {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }
    // A copy would restore the environment a second time, possibly over a newer value, so copying
    // is ruled out.
    DesktopLanguage(const DesktopLanguage&) = delete;
    DesktopLanguage& operator=(const DesktopLanguage&) = delete;

  private:
    // The names can be kept as bare pointers because they point to string literals, which live as
    // long as the program.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace

// The loading scene applies the saved language and nothing else reads it first: a fresh game must still
// start in the desktop's language and keep it.
TEST_F(PlayerSettingsLanguageTest, AFreshGameStartsInTheDesktopLanguageAndKeepsIt) {
    struct Case {
        const char* lang;
        Data::TypeLanguage saved;
        int applied;
    };
    // Both Portuguese regions lead to the same language, and a language the game lacks, such as
    // Dutch, or an unknown code falls back to English.
    const Case cases[] = {
        {"da_DK.UTF-8", Data::TypeLanguage::danish, 8},
        {"fr_FR.UTF-8", Data::TypeLanguage::french, 14},
        {"it_IT.UTF-8", Data::TypeLanguage::italian, 21},
        {"ko_KR.UTF-8", Data::TypeLanguage::korean, 23},
        {"ru_RU.UTF-8", Data::TypeLanguage::russian, 30},
        {"es_ES.UTF-8", Data::TypeLanguage::spanish, 34},
        {"en_US.UTF-8", Data::TypeLanguage::english, 10},
        {"pt_BR.UTF-8", Data::TypeLanguage::portugese, 28},
        {"pt_PT.UTF-8", Data::TypeLanguage::portugese, 28},
        {"nl_NL.UTF-8", Data::TypeLanguage::english, 10},
        {"xx_YY.UTF-8", Data::TypeLanguage::english, 10},
    };
    auto& settings = *PlayerData::PlayerSettingsWrapper();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        // A first start: no language chosen yet, none forced.
        PlayerData::InfoWrapper()->IsLanguageInited(false);
        // Puts the saved language back to English, so that a row cannot pass on the language left
        // by the one before.
        settings.Language(Data::TypeLanguage::english);
        // The previous row left its number here, and a forced language would be taken in place of
        // the desktop's.
        engine::Preferences::DeleteKey("localizatorForceLanguage");
        {
            // The inner block ends the first desktop session: its destructor restores the
            // environment before the next desktop is set up.
            const DesktopLanguage desktop(c.lang);
            settings.SetLocalizatorLanguage();
        }
        EXPECT_TRUE(PlayerData::InfoWrapper()->IsLanguageInited());
        EXPECT_EQ(engine::Preferences::GetInt("localizatorForceLanguage", -1), c.applied);
        // The next start on a desktop set to another language keeps the game's language.
        const DesktopLanguage other("de_DE.UTF-8");
        settings.SetLocalizatorLanguage();
        // Had the language been picked again, the second desktop could have changed it; the saved
        // one must win.
        EXPECT_EQ(settings.Language(), c.saved);
        EXPECT_EQ(engine::Preferences::GetInt("localizatorForceLanguage", -1), c.applied);
    }
}
