#pragma once

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SdkTestEnvironment.h"
#include "engine/GameObject.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "platform/ConsentService.h"
#include "platform/NativeSdk.h"
#include "platform/SocialClient.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "sdk/Scripts/KestrovaPlugin.h"
#include "sdk/Scripts/KestrovaSdkScene.h"
#include "sdk/Scripts/KestrovaSettings.h"
#include "support/LocalHttpServer.h"

namespace sdktest {

// The SDK scene as build index 0 and a marker "Loading" scene after it, the stand-ins of the phone
// libraries answering, and the publisher's country server on 127.0.0.1.
class SdkSceneFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        server.Route("GET", "/iseu.php", {.status = 200, .body = "1,DE"});
        Kestrova::KestrovaSettings settings;
        settings.apiServerUrl = server.Url("");
        if (!settings.apiServerUrl.empty() && settings.apiServerUrl.back() == '/')
            settings.apiServerUrl.pop_back();
        settings.countryRequestTimeout = 2.0f;
        settings.consentServiceTimeout = 3.0f;
        Kestrova::KestrovaSettings::Set(settings);
        platform::ConsentService::SetBehaviour(
            {platform::ConsentService::Reply::Answer, platform::ConsentService::Reply::Answer, 5});
        platform::SocialClient::SetReadyAfter(0.5);
        Kestrova::RegisterSdkScene();
        if (withLoadingScene) {
            engine::SceneManager::RegisterScene("Loading",
                                                [] { engine::GameObject::Create("LoadingMarker"); });
        }
        sceneToken = engine::SceneManager::sceneLoaded().Add([this](engine::Scene scene) {
            loadedScenes.push_back({scene.name, engine::Time::unscaledTime()});
        });
    }
    void TearDown() override {
        engine::SceneManager::sceneLoaded().Remove(sceneToken);
        platform::ConsentService::Shutdown();
    }

  public:
    void StartSdkScene() {
        // An earlier case of this process may have asked for the facade without an SDK object.
        if (!Kestrova::KestrovaPlugin::Instance())
            Kestrova::KestrovaLocator::Forget(Kestrova::KestrovaLocator::getPlugin());
        engine::SceneManager::LoadScene(0);
    }

    // Steps 60 frames a second until done() holds or the game seconds run out; the player acts each frame.
    // Before each frame the consent service's answers and the servers' replies already on their way are
    // waited for, so they arrive in the frame after they were asked for, however busy the machine is.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const double end = engine::Time::unscaledTime() + seconds;
        while (!done() && engine::Time::unscaledTime() < end) {
            Settle();
            engine::Runtime::Step(1.0 / 60.0);
            if (player) player();
        }
        return done();
    }
    // A reply that takes longer than this is taken as lost and the test fails on what the game did then.
    static constexpr double kPatienceSeconds = 60.0;
    static void Settle() {
        EXPECT_TRUE(platform::ConsentService::WaitForAnswers(kPatienceSeconds));
        EXPECT_TRUE(engine::WebRequest::WaitUntilIdle(kPatienceSeconds));
    }

    bool LoadedScene(const std::string& name) const {
        for (const auto& s : loadedScenes) {
            if (s.first == name) return true;
        }
        return false;
    }

    SdkTestEnvironment env;
    testsupport::LocalHttpServer server;
    bool withLoadingScene = true;
    std::function<void()> player;
    std::vector<std::pair<std::string, double>> loadedScenes;
    engine::Event<engine::Scene>::Token sceneToken = 0;
};

}  // namespace sdktest
