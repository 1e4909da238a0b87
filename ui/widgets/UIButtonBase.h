/*
 * Declares a button component whose parts and label settings are reflected fields, while the rest
 * positions and the colour lookup are private state built up at run time. Waking runs Init, which
 * has to come before PushOn or PushOff because both place the parts from the stored positions.
 */
#pragma once

#include <string>
#include <string_view>

#include "data/localization/LocalizeTextBase.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/widgets/UIButtonCustomColors.h"

// Only Blue and Red let the button recolour its face and shadow; None and Custom leave them as
// they are.
enum class UIButtonColorType { None = 0, Blue = 1, Red = 2, Custom = 3 };

template <>
struct engine::reflect::EnumNames<UIButtonColorType> {
    static constexpr std::string_view names[] = {"None", "Blue", "Red", "Custom"};
};

// A self-contained button with its own colour scheme (blue for normal, red for the video row's colours).
class UIButtonBase : public engine::Component {
  public:
    UIButtonColorType colorType = UIButtonColorType::None;
    engine::Ref<engine::ui::Button> button;
    engine::Ref<engine::ui::Graphic> buttonImage;
    engine::Ref<engine::ui::Graphic> buttonShadow;
    engine::Ref<engine::ui::Graphic> icon;
    // How far the face sinks and the shadow rises on a press.
    engine::Vector3 shadowDepth{0, 2, 0};
    engine::Ref<engine::ui::Text> buttonText;
    // While this is empty, the label keeps the text it already has.
    std::string textLocalizationKey;
    Kestrova::Localization::LocalizeTextBase::CaseType caseType =
        Kestrova::Localization::LocalizeTextBase::CaseType::Normal;
    TAPCAST_FIELDS(UIButtonBase, engine::Component, colorType, button, buttonImage, buttonShadow, icon,
                   shadowDepth, buttonText, textLocalizationKey, caseType)

    void Init();
    void PushOff();
    void PushOn();
    void InitText();
    void Show();
    void Hide();
    void SetActive(bool active);
    void Activate();
    void Deactivate(bool notUseDefaultColors);
    // Reads the clickable flag of the button itself, so it is false when no button is assigned.
    bool IsActive() const { return button && button->interactable; }
    void SetText(const std::string& newText);
    void SetCustomTextColor(engine::Color colour);
    void SetCustomButtonColor(engine::Color colour);
    void SetCustomShadowColor(engine::Color colour);
    void PlayAnimation();
    void Build() {}

    void Awake() override { Init(); }

  protected:
    virtual void OnInit() {}

    bool isCustomeColors() { return CustomeColors() != nullptr; }

  private:
    UIButtonCustomColors* CustomeColors();
    void Colour(bool active);

    engine::Vector3 buttonPosition{}, shadowPosition{};
    engine::Ref<UIButtonCustomColors> customeColors;
    // Set by the first lookup, so that a null customeColors can mean searched and not found.
    bool customeColorsLooked_ = false;
};
