#pragma once

#include "core/StreamController.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// One game of the chooser: its name and icon, and a click that offers it.
class StreamGameUI : public engine::Component {
  public:
    engine::Event<const StreamGame&> OnClicked;
    engine::Ref<engine::ui::Text> name;
    engine::Ref<engine::ui::Image> icon;
    StreamGame gameSetting;

    TAPCAST_FIELDS(StreamGameUI, engine::Component, name, icon)
    TAPCAST_METHODS(StreamGameUI, engine::Component, OnClick)

    // Shows this game: its name in the player's language and its icon.
    void Init(const StreamGame& game);
    // Bound to the cell's button.
    void OnClick() { OnClicked.Invoke(gameSetting); }
};
