#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"

#include "engine/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// The loading scene: loads the saved game, makes the balance tables ready, waits a bounded time for
// remote configuration, shows a progress bar with fake steps while the location scene loads in the
// background, then lets that scene in.
class Initializer : public engine::Component {
  public:
    // Raised once, when the location scene is let in.
    static inline engine::Event<> LoadingCompleteEvent;

    float delay = 5.0f;
    int steps = 5;
    engine::Ref<engine::ui::Image> progress;
    engine::Ref<engine::ui::Text> progressLabel;
    std::vector<std::string> sceneName;
    int waitingRemoteMaxSec = 5;

    int currentTableCount() const { return currentTableCount_; }
    bool isDataReady() const { return isDataReady_; }
    bool isRemoteConfigReady() const { return isRemoteConfigReady_; }
    bool isActivated() const { return activated_; }
    // The scene the saved location asks for (location 0 when the saved index has no scene).
    std::string SceneForLocation(int location) const;

    void Start() override;
    void OnDestroy() override;

    TAPCAST_FIELDS(Initializer, engine::Component, delay, steps, progress, progressLabel, sceneName,
                   waitingRemoteMaxSec)

  private:
#if defined(TAPCAST_DEVELOPER_BUILD)
    // The developers' test suite, made once and kept over every scene.
    void StartGameplayTestSuite();
#endif
    void OnPlayerDataInitedHandler();
    void InitBalanceTables();
    void OnDataReadyHandler(const std::string& table, bool ready);
    void ContinueLoad();
    void InitFirebaseRemoteConfig();
    void SetStep(int step);
    void SceneLoadingCompletedHandler();
    engine::Routine StartLoadingNextScene();
    engine::Routine CheckRemoteConfigRoutune();
    engine::Routine StepLoading();

    struct TableHook;
    std::vector<std::shared_ptr<TableHook>> tableHooks_;
    std::shared_ptr<engine::AsyncOperation> loading_;
    int currentTableCount_ = 0;
    int expectedTables_ = 0;
    bool isDataReady_ = false;
    bool isRemoteConfigReady_ = false;
    bool dataHooked_ = false;
    bool continued_ = false;
    bool activated_ = false;
};
