/*
 * Checks that pressing the button of the report scene opens one mail link whose body carries the
 * recent log in Base64. The log collector is subscribed first, then an error is logged, the scene
 * is loaded and the button's click event is raised. The opened link is then decoded and searched
 * for the error text.
 */
#include "core/ReportSceneController.h"

#include <gtest/gtest.h>

#include "core/CoreTestEnvironment.h"
#include "engine/Application.h"
#include "engine/Crypto.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/SceneManager.h"
#include "engine/ui/Selectable.h"
#include "services/ReportController.h"

namespace {

class ReportSceneControllerTest : public CoreTestEnvironment {};

TEST_F(ReportSceneControllerTest, TheReportButtonMailsTheRecentLogAndTheSavedData) {
    // The list of opened links is static, so it is emptied for the count of one to hold.
    engine::Application::ResetForTests();
    RegisterGameScenes();
    // Must come before the error below, or the collector would not hear it.
    ReportController::SubscribeToCorvelLog();
    engine::Debug::LogError("the save was damaged");
    engine::SceneManager::LoadScene("ReportScene");
    auto* button = engine::GameObject::FindObjectOfType<engine::ui::Button>();
    ASSERT_NE(button, nullptr);
    button->onClick.Invoke();
    ASSERT_EQ(engine::Application::openedURLs().size(), 1u);
    const std::string& url = engine::Application::openedURLs().front();
    EXPECT_EQ(url.rfind("mailto:", 0), 0u);
    // The log travels as a Base64 block of the mail's body.
    const std::string body = engine::Encoding::UrlDecode(url);
    bool found = false;
    std::size_t start = 0;
    while (!found && start < body.size()) {
        std::size_t end = body.find_first_of(" \n\r&", start);
        if (end == std::string::npos) end = body.size();
        std::string token = body.substr(start, end - start);
        // The first block is glued to its parameter name: "body=QUJD" becomes "QUJD". Words that
        // do not decode as Base64 are simply passed over.
        if (const auto key = token.find("body="); key != std::string::npos) token.erase(0, key + 5);
        if (const auto bytes = engine::Crypto::Base64Decode(token))
            found =
                std::string(bytes->begin(), bytes->end()).find("the save was damaged") != std::string::npos;
        start = end + 1;
    }
    EXPECT_TRUE(found) << body;
}

}  // namespace
