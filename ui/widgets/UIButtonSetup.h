/*
 * Declares the button component that other button kinds extend. Callers use SetActive and SetType
 * for the state and the push and animate methods for press feedback. Subclasses add behaviour
 * through the three protected hooks, which the base calls at the end of waking and in the middle
 * of each activation or deactivation.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/widgets/UIButtonCustomColors.h"

// OnlyInteractable switches clickability and the label colour but leaves face and shadow
// unpainted.
enum class ButtonType { Normal = 0, Ads = 1, OnlyInteractable = 2 };

template <>
struct engine::reflect::EnumNames<ButtonType> {
    static constexpr std::string_view names[] = {"Normal", "Ads", "OnlyInteractable"};
};

// The game's button: a coloured face over a coloured shadow with an optional localized label. It switches
// between active and inactive with the palette's colours (or its own), and punches when pressed.
class UIButtonSetup : public engine::Component {
  public:
    ButtonType type = ButtonType::Normal;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Graphic> buttonImage;
    // Extra graphics painted in the same colour as the face; null entries are skipped.
    std::vector<engine::Ref<engine::ui::Graphic>> advancedbuttonImage;
    engine::Ref<engine::ui::Graphic> buttonShadowImage;
    // When false, a change of state leaves the face, the extra graphics and the shadow alone; the
    // label is still recoloured.
    bool autoColor = true;
    engine::Ref<engine::ui::Text> buttonText;
    std::string textLocalizationKey;
    bool isUpperCase = false;
    // Vertical distance from face to shadow, and so also the length of the press.
    float shadowSize = 2.0f;
    // Data names the palette row "buttonType": "type" names a template's component class.
    using TapcastFieldsClass = UIButtonSetup;
    static const engine::reflect::TypeInfo& StaticTypeInfo();
    TAPCAST_METHODS(UIButtonSetup, engine::Component, Animate, PushOn, PushOff)

    bool AvailableClickAnimation = true;

    void Activate();
    void Deactivate(bool notUseDefaultColors);
    void SetActive(bool active);
    void SetType(ButtonType newButtonType);
    // Gives the last value passed to SetActive, not the clickable flag of the button.
    bool IsActive() const { return isActive; }
    void Show();
    void Hide();
    void Animate();
    void PushOff();
    void PushOn();
    void RefreshText();
    void SetText(const std::string& newText);
    void SetCustomTextColor(engine::Color colour);
    void SetCustomButtonColor(engine::Color colour);
    void SetCustomShadowColor(engine::Color colour);
    engine::Color GetActiveColor();
    engine::Color GetNotActiveColor();
    engine::Color GetActiveShadowColor();
    engine::Color GetNotActiveShadowColor();
    void RecolorAdvancedByActiveColor();
    void RecolorAdvancedByNotActiveColor();
    UIButtonCustomColors* CustomeColors();
    // Per-button colours sit on the same object.
    bool isCustomeColors() { return CustomeColors() != nullptr; }

    void Awake() override;
    void OnDestroy() override;

  protected:
    virtual void OnAwake() {}
    virtual void OnActivate() {}
    virtual void OnDectivate() {}

    // The face's position at rest, taken on waking; both press positions are computed from it.
    engine::Vector3 pushOffPosition{};
    bool isActive = false;

  private:
    bool Interactable() const;
    void RefreshActivity();
    engine::Color Pick(ButtonParameters parameter);

    engine::Ref<UIButtonCustomColors> customeColors;
    bool customeColorsLooked_ = false;
    // Zero while not subscribed to language changes.
    engine::Event<>::Token languageToken_ = 0;
};
