#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/localization/LocalizeText.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"

// The face of the stream button.
enum class StreamButtonState : int { Start = 0, Rewind = 1, Publish = 2 };

template <>
struct engine::reflect::EnumNames<StreamButtonState> {
    static constexpr std::string_view names[] = {"Start", "Rewind", "Publish"};
};

// The icon the button shows in one state.
struct StreamStateIcon {
    StreamButtonState State = StreamButtonState::Start;
    std::string Icon;
    TAPCAST_FIELDS(StreamStateIcon, engine::reflect::NoBase, State, Icon)
};

// The button's icons, one per state.
struct StreamButtonSettings {
    std::vector<StreamStateIcon> StreamStateIcons;
    TAPCAST_FIELDS(StreamButtonSettings, engine::reflect::NoBase, StreamStateIcons)

    // The icon of the first entry for this state; empty when there is none.
    std::string GetStateIcon(StreamButtonState state) const;
};

// The stream button: its text, icons and shine follow the recording state; every change of face shakes it,
// and Publish keeps it pulsing until the next change.
class StreamButton : public engine::Component {
  public:
    StreamButtonSettings streamButtonSettings;
    engine::Ref<engine::ui::Button> streamButton;
    engine::Ref<engine::GameObject> streamButtonShine;
    engine::Ref<Kestrova::Localization::LocalizeText> streamButtonLocText;
    std::vector<engine::Ref<engine::ui::Image>> streamButtonIcons;
    std::function<void()> onButtonClicked;
    bool isButtonBlocked = false;

    TAPCAST_FIELDS(StreamButton, engine::Component, streamButtonSettings, streamButton, streamButtonShine,
                   streamButtonLocText, streamButtonIcons)
    TAPCAST_METHODS(StreamButton, engine::Component, OnButtonClick)

    void Init(std::function<void()> action) { onButtonClicked = std::move(action); }
    void SetButtonBlocked(bool value) { isButtonBlocked = value; }
    // Bound to the button: runs the click action unless the button is blocked.
    void OnButtonClick();
    void SetButtonState(StreamButtonState state);
    // Scale 1, the running animations stopped (a pulse too), then a short shake of the scale.
    void ShakeButton(engine::Transform& target, std::function<void()> onCompleted = {});
    void OnDestroy() override;

  private:
    void Pulse();
};
