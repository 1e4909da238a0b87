#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace engine::ui {

// How a renderer shows the pressed and disabled looks; None turns the toolkit's own effect off.
enum class Transition { None, ColorTint, SpriteSwap, Animation };

}  // namespace engine::ui

template <>
struct engine::reflect::EnumNames<engine::ui::Transition> {
    static constexpr std::string_view names[] = {"None", "ColorTint", "SpriteSwap", "Animation"};
};

namespace engine::ui {

// The base of the widgets a player works: it knows whether it may be used.
class Selectable : public Component {
  public:
    bool interactable = true;
    // The graphic a renderer tints for the pressed and disabled looks (optional).
    Ref<Graphic> targetGraphic;
    Transition transition = Transition::ColorTint;
    TAPCAST_FIELDS(Selectable, engine::Component, interactable, targetGraphic, transition)

    // interactable, enabled on an active object, and no CanvasGroup above forbids it.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }

  protected:
    bool pressed_ = false;
};

// A tap target; onClick runs its bound methods, then its code listeners.
class Button : public Selectable,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler {
  public:
    BoundEvent<> onClick;
    TAPCAST_FIELDS(Button, Selectable, onClick)

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
};

// An on/off switch; its graphic (a check mark) shows only while on.
class Toggle : public Selectable, public IPointerClickHandler {
  public:
    bool isOn = false;
    Ref<Graphic> graphic;
    BoundEvent<bool> onValueChanged;
    TAPCAST_FIELDS(Toggle, Selectable, isOn, graphic, onValueChanged)
    TAPCAST_METHODS(Toggle, engine::Component, SetIsOn)

    // Sets the state; raises onValueChanged when it changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    void OnPointerClick(PointerEventData& eventData) override;
    void Awake() override;

  private:
    void ShowGraphic();
};

}  // namespace engine::ui
