#pragma once

#include <optional>
#include <string>

#include "data/localization/Localizator.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Text.h"

// The stream button and the small panel above it with the time left of a recording. It holds no state of
// its own: every frame it reads the scene's stream controller, so it never shows a stale face after a
// restart or a scene change, and a scene without a stream controller simply hides it.
class StreamPanel : public engine::Component {
  public:
    engine::Ref<engine::GameObject> button;
    engine::Ref<engine::ui::Text> buttonLabel;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::ui::Text> timer;
    engine::Ref<engine::GameObject> progressFill;

    void Update() override;
    // Bound to the button: the controller decides which popup the press asks for.
    void OnButtonClick();

    // "hh:mm:ss" of a span of seconds (never negative).
    static std::string GetStringTime(int seconds);

    TAPCAST_FIELDS(StreamPanel, engine::Component, button, buttonLabel, panel, timer, progressFill)
    TAPCAST_METHODS(StreamPanel, engine::Component, OnButtonClick)

  private:
    std::string shownKey;
    // The label is set again when the player picks another language, not only when the key changes.
    std::optional<Kestrova::Localization::SystemLanguage> shownLanguage;
};
