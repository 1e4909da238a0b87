// The main of every test program: GoogleTest's, plus a fresh engine and game between cases, so that a program
// run whole (in any order, --gtest_shuffle) behaves as each case does in a process of its own.

#include <gtest/gtest.h>

#include "engine/AudioClip.h"
#include "engine/AudioListener.h"
#include "engine/AudioSource.h"
#include "engine/DeviceClock.h"
#include "engine/Preferences.h"
#include "engine/Memory.h"
#include "engine/Runtime.h"
#include "engine/Screen.h"
#include "engine/Tween.h"
#include "engine/ui/ImmediatePanel.h"
#include "platform/AdNetworkStandIn.h"
#include "platform/AnalyticsClientStandIn.h"
#include "platform/ConsentService.h"
#include "platform/NativeSdk.h"
#include "platform/SocialClient.h"
#include "sdk/Analytics/AmplitudeAnalytics.h"
#include "sdk/Analytics/AnalyticsManager.h"
#include "sdk/Analytics/FirebaseAnalytics.h"
#include "sdk/Analytics/VellituneAnalitycs.h"
#include "sdk/GDPR/CountryDetector.h"
#include "sdk/GDPR/KestrovaConsentDialog.h"
#include "sdk/Scripts/AdsManager.h"
#include "sdk/Scripts/KestrovaAds.h"
#include "sdk/Scripts/KestrovaIDSettings.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "sdk/Scripts/KestrovaSettings.h"
#include "sdk/Scripts/Networks/AdmobNetwork.h"
#include "sdk/Scripts/Networks/NetworksFactory.h"
#include "sdk/Scripts/TokenInformation.h"
#include "support/GameResets.h"

namespace {

class FreshEngineBetweenCases : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        // The analytics back ends (with their queues) of an earlier case go before this one starts. Not at
        // the end of a case: a back end's request still looking up its host would be left to finish on its
        // own, and a process holding a single case would end with that thread.
        Kestrova::Analytics::AnalyticsFactory::Reset();
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        engine::Tweens::KillAll();  // a tween left running would write into a test's locals
        tests::ResetGameBeforeEngine();
        // Queued analytics lines go into the case's own data folder, while it is still set.
        platform::AnalyticsClientStandIn::Flush();
        engine::Runtime::ResetForTests();
        engine::DeviceClock::UseSystemClock();  // no pinned instant, passed time or wrong date carries over
        engine::Preferences::Close();           // a case without a store of its own starts with no values
        engine::AudioClips::Clear();
        engine::AudioSource::ClearLog();
        engine::AudioListener::volume = 1.0f;  // an ad's mute ends with the case that held it
        engine::ui::ImmediatePanel::ResetForTests();
        engine::Screen::SetResolution(360, 640);  // the portrait phone a fresh process starts with
        platform::NativeSdk::ResetForTests();
        platform::SocialClient::ResetForTests();
        platform::ConsentService::SetBehaviour({});
        // The ad networks keep the ads they loaded for the SDK's next ad manager; a new case starts
        // with new networks, stand-ins and default behaviours.
        Kestrova::NetworksFactory::Reset();
        platform::AdNetworkStandIn::ResetAll();
        platform::AnalyticsClientStandIn::ResetAll();
        Kestrova::Analytics::VellituneAnalitycs::impressionEventDataParameters.reset();
        Kestrova::Analytics::AmplitudeAnalytics::impressionEventDataParameters.reset();
        Kestrova::AdmobNetwork::ResetForTests();
        Kestrova::AdsManager::ResetForTests();
        tests::ResetGameAfterEngine();
        engine::Memory::ResetForTests();
        Kestrova::CountryDetector::ResetForTests();
        Kestrova::KestrovaAds::ResetForTests();
        Kestrova::KestrovaLocator::ResetForTests();
        Kestrova::KestrovaIDSettings::ResetInstance();  // a case may have installed its own ad unit ids
        Kestrova::KestrovaSettings::Reload();           // and its own servers
        Kestrova::TokenInformation::SetCurrentInstance(std::nullopt);
        Kestrova::Analytics::FirebaseAnalytics::RemoteConfigFetched = false;
        Kestrova::Analytics::FirebaseAnalytics::RemoteConfigFetchStatus = false;
        Kestrova::KestrovaConsentDialog::PersonalizationVariantName.clear();
        Kestrova::KestrovaConsentDialog::IsFirstTimeReceived = false;
        Kestrova::KestrovaConsentDialog::ConsentDialogShown = false;
        Kestrova::KestrovaConsentDialog::CountrySource = "none";
    }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshEngineBetweenCases);
    return RUN_ALL_TESTS();
}
