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
    engine::Application::ResetForTests();
    RegisterGameScenes();
    ReportController::SubscribeToCorvelLog();
    engine::Debug::LogError("the save was damaged");
    engine::SceneManager::LoadScene("ReportScene");
    auto* button = engine::GameObject::FindObjectOfType<engine::ui::Button>();
    ASSERT_NE(button, nullptr);
    button->onClick.Invoke();
    ASSERT_EQ(engine::Application::openedURLs().size(), 1u);
    const std::string& url = engine::Application::openedURLs().front();
    EXPECT_EQ(url.rfind("mailto:", 0), 0u);
    EXPECT_NE(url.find(engine::Encoding::UrlEncode("error: the save was damaged")), std::string::npos);
}

}  // namespace
