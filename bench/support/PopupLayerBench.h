// The popup layer of the game on a saved game of its own, built once per benchmark program.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameBoot.h"
#include "data/save/PlayerData.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "ui/popups/UIPopupController.h"

namespace benchsupport {

// The registry of a popup layer over a fresh data folder named after the program ("tapcast-bench-<name>-").
inline UIPopupController* PopupLayer(const std::string& name) {
    static UIPopupController* registry = nullptr;
    if (registry) return registry;
    const auto dir =
        std::filesystem::temp_directory_path() / ("tapcast-bench-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    engine::Application::SetPersistentDataPath(dir.string());
    std::string error;
    (void)engine::Preferences::Open((dir / "prefs.sqlite").string(), &error);
    RegisterGameComponents();
    (void)PlayerData::Load();
    registry = engine::Instantiate("Popups/PopupLayer")->GetComponent<UIPopupController>();
    registry->Init();
    engine::Runtime::Run(0.1);
    return registry;
}

}  // namespace benchsupport
