/*
 * Checks the sound effects, the music player, the player's settings and the loading of the sound
 * list, mostly against a short list written in this file. SoundController hands cues to two fixed
 * pools of sources and keeps separate handles for a few quiet loops, so many cases look at which
 * source plays what. CustomePlayerSettings supplies the volumes that the cue helpers and the music
 * follow. The sound objects and the list are shared by the process, so the fixture removes them
 * after each case. Game time moves only when a case runs frames, so a cue can be examined right
 * after it is started.
 */
#include "core/SoundController.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/CoreTestEnvironment.h"
#include "core/CustomePlayerSettings.h"
#include "core/CustomeSoundController.h"
#include "core/MainMusicController.h"
#include "core/SoundsList.h"
#include "core/TapSourceSingleton.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "data/helpers/Vibrator.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Runtime.h"

using SoundAndMusicTools::MainMusicController;
using SoundAndMusicTools::SoundController;
using SoundAndMusicTools::SoundsList;
using SoundAndMusicTools::TapSourceSingleton;

namespace {

// A sound list of long clips, so every cue in a test is still playing when it looks.
constexpr const char* kList = R"([
  {"name": "Button", "file": "sounds/Button.wav", "length": 30},
  {"name": "Button", "file": "sounds/Other.wav", "length": 1},
  {"name": "RateGameBlaBla", "file": "sounds/bla.wav", "length": 30, "loop": true},
  {"name": "StreamEvent", "file": "sounds/se.wav", "length": 30, "loop": true},
  {"name": "MoneyMonitor2", "file": "sounds/mm.wav", "length": 30},
  {"name": "Tap", "file": "sounds/tap.wav", "length": 0.1},
  {"name": "Hit", "file": "sounds/hit.wav", "length": 30},
  {"name": "TrackA", "file": "sounds/a.wav", "length": 2.5},
  {"name": "TrackB", "file": "sounds/b.wav", "length": 2.5},
  {"name": "TrackC", "file": "sounds/c.wav", "length": 2.5}
])";

class SoundTest : public CoreTestEnvironment {
  protected:
    void SetUp() override {
        CoreTestEnvironment::SetUp();
        // A fixed seed makes any random choice the same in every run.
        engine::Random::Seed(5);
        SoundsList::InitFromText(kList, "test list");
        controller = SoundController::Current();
        ASSERT_NE(controller, nullptr);
    }
    // The sound objects live for the process; each case starts with none.
    void TearDown() override {
        // Destroyed at once because no frame follows in which a delayed destruction could happen.
        // The current() calls find a live object and may return null, so an object that a case
        // never made is skipped.
        if (auto* c = SoundController::current()) engine::DestroyImmediate(c->gameObject());
        if (auto* m = MainMusicController::current()) engine::DestroyImmediate(m->gameObject());
        if (auto* t = TapSourceSingleton::current()) engine::DestroyImmediate(t->gameObject());
        SoundsList::Reset();
        CoreTestEnvironment::TearDown();
    }
    int Playing() const {
        int n = 0;
        // Only the plain pool is counted; positioned sources are counted separately where they
        // matter.
        for (const auto& s : controller->sources2D) n += s->isPlaying() ? 1 : 0;
        return n;
    }
    SoundController* controller = nullptr;
};

}  // namespace

TEST_F(SoundTest, PoolsHoldThirtyPlainAndTwentyPositionedSourcesNamedInOrder) {
    ASSERT_EQ(controller->sources2D.size(), 30u);
    ASSERT_EQ(controller->sources3D.size(), 20u);
    EXPECT_EQ(controller->sources2D.front()->gameObject()->name(), "Source2D-1");
    EXPECT_EQ(controller->sources2D.back()->gameObject()->name(), "Source2D-30");
    EXPECT_EQ(controller->sources3D.back()->gameObject()->name(), "Source3D-20");
    // The positioned sources share a parent object, the one they return to after playing attached
    // to something else.
    EXPECT_EQ(controller->sources3D.front()->transform()->parent()->gameObject()->name(), "Parent 3D");
    // One controller for the process: a second asks for the live one.
    EXPECT_EQ(SoundController::Current(), controller);
}

TEST_F(SoundTest, TheThirtyFirstCueCutsABusySourceAndTheFirstItemOfANameWins) {
    // The clips last 30 seconds and no frame runs between the calls, so the first 30 fill the pool
    // and the 31st must take over a busy source. The count stays at 30.
    for (int i = 0; i < 31; ++i) controller->Play2D("Button", 1.0f);
    EXPECT_EQ(Playing(), 30);
    EXPECT_EQ(controller->sources2D[0]->clip->file, "sounds/Button.wav");
    EXPECT_TRUE(controller->IsPlaying("Button"));
    // A name missing from the list plays nothing and fails nothing.
    controller->Play2D("Nope", 1.0f);
    EXPECT_TRUE(Logged(engine::LogType::Warning, "no sound named Nope"));
}

TEST_F(SoundTest, StoppingALoopAfterItsSourceWasReusedLeavesTheOtherCuePlaying) {
    controller->Play2D("RateGameBlaBla", 0.5f);
    // The plain pointer is kept because the controller may let go of its own handle later, while
    // the pooled source itself stays alive.
    engine::AudioSource* bla = controller->blaBlaAudio.get();
    ASSERT_NE(bla, nullptr);
    bla->Stop();
    // The freed source is the first one again: the next cue takes it.
    controller->Play2D("Hit", 1.0f);
    ASSERT_TRUE(bla->isPlaying());
    // The name alone is not enough to stop by: the remembered source now plays Hit, so the
    // controller has to notice that it no longer holds this loop.
    controller->Stop2D("RateGameBlaBla");
    EXPECT_TRUE(bla->isPlaying()) << "another cue's sound was cut";

    controller->Play2D("StreamEvent", 0.2f);
    controller->Stop2D("StreamEvent");
    EXPECT_FALSE(controller->IsPlaying("StreamEvent") && controller->streamEventAudio) << "the loop goes on";
    // The one source still playing is Hit; the stopped loop has gave its source back.
    EXPECT_EQ(Playing(), 1);
}

TEST_F(SoundTest, SwitchingSoundBackOnGivesTheQuietLoopsTheirOwnLevel) {
    controller->Play2D("StreamEvent", 0.2f);
    controller->Play2D("MoneyMonitor2", 0.3f);
    controller->Play2D("RateGameBlaBla", 0.5f);
    // Setting the volume for everything flattens the loops to 1.0, so the correction has real work
    // to do: it must bring back 0.2, 0.3 and 0.5.
    SoundController::Volume(1.0f);
    controller->CorrectVolume(Data::SettingType::Sound, 1);
    EXPECT_FLOAT_EQ(controller->streamEventAudio->volume, 0.2f);
    EXPECT_FLOAT_EQ(controller->upgradeAudio->volume, 0.3f);
    EXPECT_FLOAT_EQ(controller->blaBlaAudio->volume, 0.5f);
    // Flattened again, so a correction wrongly made for the music setting would show as 0.2.
    SoundController::Volume(1.0f);
    controller->CorrectVolume(Data::SettingType::Music, 1);  // music, not sound: nothing changes
    EXPECT_FLOAT_EQ(controller->streamEventAudio->volume, 1.0f);
}

TEST_F(SoundTest, PositionedAndTapSoundsPlayAtThePlayersVolumeAndGoHomeWhenDone) {
    CustomePlayerSettings::SetSoundVolume(0.5f);
    engine::GameObject* speaker = engine::GameObject::Create("Speaker");
    controller->Play3D("Hit", 0.5f, speaker->transform(), {1, 2, 3});
    auto* item = controller->sources3D.front().get();
    ASSERT_TRUE(item->IsPlaying());
    EXPECT_EQ(item->transform()->parent(), speaker->transform());
    EXPECT_FLOAT_EQ(item->source->volume, 0.5f);
    // The clip lasts 30 seconds, so its end within 0.6 seconds comes from the 0.5 given to Play3D
    // as the playing time. The source then has to leave the speaker and return to its own parent.
    Run(0.6);
    EXPECT_FALSE(item->IsPlaying());
    EXPECT_EQ(item->transform()->parent(), controller->parent3D.get());

    // One cue more than the 20 positioned sources, each held for 5 seconds: the extra one must
    // neither enlarge the pool nor free a source.
    for (int i = 0; i < 21; ++i) controller->Play3D("Hit", 5.0f, speaker->transform(), {});
    int busy = 0;
    for (const auto& s : controller->sources3D) busy += s->IsPlaying() ? 1 : 0;
    EXPECT_EQ(busy, 20);

    TapSourceSingleton::Create();
    TapSourceSingleton::PlayTap();
    ASSERT_NE(TapSourceSingleton::current(), nullptr);
    // Checked without running a frame because the tap clip lasts only 0.1 seconds.
    EXPECT_TRUE(TapSourceSingleton::current()->source()->isPlaying());
    EXPECT_FLOAT_EQ(TapSourceSingleton::current()->source()->volume, 0.5f);
}

TEST_F(SoundTest, CuesFollowThePlayersSoundVolumeAndItsOffSwitch) {
    CustomePlayerSettings::SetSoundVolume(0.5f);
    CustomeSoundController::PlayUpgrade();
    ASSERT_TRUE(controller->upgradeAudio);
    // The upgrade cue has its own level of 0.3, and the player's volume of 0.5 scales it: 0.3 *
    // 0.5 = 0.15.
    EXPECT_FLOAT_EQ(controller->upgradeAudio->volume, 0.15f);
    // Silences the upgrade cue, whose long clip would otherwise still be counted below.
    controller->Stop();
    CustomePlayerSettings::SetSoundVolume(0.0f);
    CustomeSoundController::PlayButton();
    EXPECT_EQ(Playing(), 0);
    // The streamer's clicks are silent while muted.
    CustomePlayerSettings::SetSoundVolume(1.0f);
    CustomeSoundController::SetMuteClick(true);
    // Emptied after the cues above, so that only the two clicks could fill it. The volume is back
    // at 1, which leaves the mute switch as the reason for the silence.
    engine::AudioSource::ClearLog();
    CustomeSoundController::PlayMouseClick();
    CustomeSoundController::PlayKeyboardClick();
    EXPECT_TRUE(engine::AudioSource::Log().empty());
}

// Uses no fixture on purpose of the list: Init reads the shipped one, where SoundTest would put
// its own short list in place.
TEST(SoundList, EveryCueOfTheGameIsInTheShippedList) {
    SoundsList::Init();
    std::set<std::string> names;
    for (const std::string& n : SoundsList::AllNames()) names.insert(n);
    for (const std::string& cue : CustomeSoundController::CueSoundNames())
        EXPECT_TRUE(names.count(cue)) << cue << " is missing from the sound list";
    EXPECT_TRUE(names.count("Tap"));
    EXPECT_TRUE(names.count("Music_Main"));
}

// ---- music ----

namespace {

class MusicTest : public SoundTest {
  protected:
    MainMusicController* Player(std::vector<std::string> tracks) {
        engine::GameObject* go = engine::GameObject::Create("Music");
        auto* m = go->AddComponent<MainMusicController>();
        // Set after the component is added but before its first frame, so the player must not read
        // its tracks until then.
        m->musics = std::move(tracks);
        return m;
    }
    // Valid only while a player is live and a clip has been chosen, so cases run some frames first
    // and the empty-list case does not call it.
    std::string Track() const { return MainMusicController::current()->source()->clip->name; }
};

}  // namespace

TEST_F(MusicTest, TracksFollowInOrderAndWrapAround) {
    Player({"TrackA", "TrackB", "TrackC"});
    Run(0.1);
    ASSERT_NE(MainMusicController::current(), nullptr);
    EXPECT_EQ(Track(), "TrackA");
    EXPECT_FLOAT_EQ(MainMusicController::current()->source()->volume, 0.5f);
    // Tracks last 2.5 seconds, so checks at about 3.1, 6.1 and 9.1 seconds fall inside the second,
    // third and fourth track. Each change may lag by roughly half a second before a check would
    // catch the wrong track.
    Run(3.0);
    EXPECT_EQ(Track(), "TrackB");
    Run(3.0);
    EXPECT_EQ(Track(), "TrackC");
    Run(3.0);
    EXPECT_EQ(Track(), "TrackA");
}

TEST_F(MusicTest, ASceneWithItsOwnPlayerOnlyHandsOverADifferentList) {
    MainMusicController* first = Player({"TrackA", "TrackB"});
    Run(0.1);
    Player({"TrackB", "TrackA"});  // same tracks, another order: the music goes on
    Run(0.1);
    EXPECT_EQ(MainMusicController::current(), first);
    EXPECT_EQ(Track(), "TrackA");
    // The newcomer has removed itself, so players do not pile up from scene to scene.
    EXPECT_EQ(engine::GameObject::FindObjectsOfType<MainMusicController>().size(), 1u);

    Player({"TrackC"});
    Run(0.1);
    EXPECT_EQ(MainMusicController::current(), first);
    // Only 0.1 seconds have passed, so the new list takes effect at once and does not wait for
    // TrackA to end.
    EXPECT_EQ(Track(), "TrackC");
    EXPECT_EQ(first->musics, (std::vector<std::string>{"TrackC"}));
}

TEST_F(MusicTest, AnEmptyListPlaysNothingAndFailsNothing) {
    Player({});
    Run(2.5);
    ASSERT_NE(MainMusicController::current(), nullptr);
    EXPECT_FALSE(MainMusicController::current()->source()->isPlaying());
    // The setting must reach the source even though it has no track to play.
    CustomePlayerSettings::SetMusicVolume(0.0f);
    EXPECT_FLOAT_EQ(MainMusicController::current()->source()->volume, 0.0f);
}

// ---- the player's settings ----

TEST_F(SoundTest, AFreshInstallAndTheSwitchesOfTheSettingsScreen) {
    EXPECT_FLOAT_EQ(CustomePlayerSettings::GetMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(CustomePlayerSettings::GetSoundVolume(), 1.0f);
    EXPECT_TRUE(CustomePlayerSettings::IsVibrationEnabled());

    using Kestrova::BuzzBridge::Vibrator;
    int vibrations = 0;
    // Stands in for the Java method and counts its calls, so vibrations can be checked without a
    // device. It is registered before Init runs.
    platform::JavaBridge::Register(Vibrator::PluginClass, "vibrate", [&](const platform::JavaCall&) {
        ++vibrations;
        return platform::JavaValue{};
    });
    Vibrator::Init();
    CustomePlayerSettings::SetVibration(false);
    EXPECT_EQ(vibrations, 0);
    CustomePlayerSettings::SetVibration(true);
    // Switching vibration on gives one buzz as a sample, while switching it off gave none.
    EXPECT_EQ(vibrations, 1);

    // The ads and reminder switches are also checked in the save data, so that has to be loaded
    // first.
    ASSERT_TRUE(PlayerData::Load());
    CustomePlayerSettings::SetAds(false);
    EXPECT_FALSE(CustomePlayerSettings::IsAdsEnabled());
    EXPECT_TRUE(PlayerData::PlayerSettingsWrapper()->IsInterstitialBlocked());
    CustomePlayerSettings::SetAds(true);
    EXPECT_TRUE(CustomePlayerSettings::IsAdsEnabled());
    // The two ads switches together add a single vibration.
    EXPECT_EQ(vibrations, 2);

    CustomePlayerSettings::SetRateUsMainReminderEnable(false);
    EXPECT_FALSE(CustomePlayerSettings::IsRateUsMainReminderEnabled());
    EXPECT_TRUE(PlayerData::ProgressWrapper()->IsRateUsDeactivated());
}

TEST_F(SoundTest, TheLanguageComesFromTheDeviceOnceAndTheStoredChoiceWins) {
    using Kestrova::Localization::Localizator;
    using Kestrova::Localization::SystemLanguage;
    const struct {
        SystemLanguage device;
        Data::TypeLanguage expected;
    } cases[] = {
        {SystemLanguage::Danish, Data::TypeLanguage::danish},
        {SystemLanguage::French, Data::TypeLanguage::french},
        {SystemLanguage::Italian, Data::TypeLanguage::italian},
        {SystemLanguage::Korean, Data::TypeLanguage::korean},
        {SystemLanguage::Russian, Data::TypeLanguage::russian},
        {SystemLanguage::Spanish, Data::TypeLanguage::spanish},
        {SystemLanguage::Portuguese, Data::TypeLanguage::portugese},
        {SystemLanguage::German, Data::TypeLanguage::english},
    };
    for (const auto& c : cases) {
        // Without this the choice stored by the previous row would win over the device language.
        engine::Preferences::DeleteKey("PlayerLanguage");
        Localizator::SetLanguage(c.device);
        EXPECT_EQ(CustomePlayerSettings::GetLanguage(), c.expected) << static_cast<int>(c.device);
        // Reading the language also stores it. The default of -1 keeps a missing key apart from a
        // stored value of 0.
        EXPECT_EQ(engine::Preferences::GetInt("PlayerLanguage", -1), static_cast<int>(c.expected));
    }
    // The key is left in place this time: the last row, German, has no translation of its own here
    // and stored English, which Russian must not replace.
    Localizator::SetLanguage(SystemLanguage::Russian);
    EXPECT_EQ(CustomePlayerSettings::GetLanguage(), Data::TypeLanguage::english) << "the stored choice wins";
}

// The loader reads the game's own sound list off the frame that asked, hands it over once, whole, and
// leaves the game's current list as it was.
TEST_F(SoundTest, TheListLoaderHandsOverTheWholeAssetOnceAFrameLater) {
    auto* loader = engine::GameObject::Create("Loader")->AddComponent<SoundAndMusicTools::SoundsListLoader>();
    int heard = 0;
    std::set<std::string> names;
    loader->OnFinishLoadingEvent.Add([&](const SoundsList& list) {
        ++heard;
        for (const auto& item : list.All) names.insert(item.Name);
    });
    loader->StartLoading();
    // The second request comes while the first is under way and must not lead to a second event.
    loader->StartLoading();
    EXPECT_EQ(heard, 0) << "not in the frame that asked";
    // Three frames leave time for a repeated event to show up, so the count of one also proves
    // that none followed.
    for (int i = 0; i < 3; ++i) engine::Runtime::Step(1.0 / 60.0);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(names.count("StreamEvent") && names.count("RateGameBlaBla")) << "the shipped list";
    EXPECT_EQ(SoundsList::Get("TrackA")->Name, "TrackA") << "the game's list is untouched";
    // Covers both conversions of SoundName, from a string and back to one.
    const SoundAndMusicTools::SoundName name = std::string("StreamEvent");
    EXPECT_EQ(static_cast<const std::string&>(name), "StreamEvent");
}
