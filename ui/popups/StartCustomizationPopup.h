#pragma once

#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

enum class CustomizationType { Sex = 0, Skin = 1 };

template <>
struct engine::reflect::EnumNames<CustomizationType> {
    static constexpr std::string_view names[] = {"Sex", "Skin"};
};

// One choice of the start customisation: a sex or a skin tone.
class UIStartCustomizationItem : public engine::Component {
  public:
    static inline engine::Event<CustomizationType, int> OnItemClickEvent;
    // The choice's `type`; templates keep "type" for the class, so the data calls it "kind".
    CustomizationType kind = CustomizationType::Sex;
    int id = 0;
    engine::Ref<engine::ui::Image> labelImage;
    engine::Ref<engine::ui::Image> back;
    engine::Ref<engine::ui::Image> frame;
    engine::Color focusOnColor{1.0f, 0.82f, 0.29f, 1.0f};
    engine::Color focusOffColor{0.23f, 0.18f, 0.37f, 1.0f};
    void Init();
    void Refresh();
    void SetActivity(bool isActive);
    void OnClick();
    void ClickHandler(CustomizationType clickedType, int clickedId);
    void OnDestroy() override;
    TAPCAST_FIELDS(UIStartCustomizationItem, engine::Component, kind, id, labelImage, back, frame,
                   focusOnColor, focusOffColor)
    TAPCAST_METHODS(UIStartCustomizationItem, engine::Component, OnClick)

  private:
    bool isSubscribed_ = false;
};

// A tab of the start customisation (sex or skin).
class StartCustomizationTab : public engine::Component {
  public:
    static inline engine::Event<CustomizationType> OnTabClickEvent;
    CustomizationType kind = CustomizationType::Sex;
    engine::Ref<engine::ui::Image> body;
    engine::Color colorActive{1.0f, 0.82f, 0.29f, 1.0f};
    engine::Color colorPassive{0.23f, 0.18f, 0.37f, 1.0f};
    bool isActive = true;
    CustomizationType Type() const { return kind; }
    void OnTabClick();
    void SetActive(bool value, bool force);
    // Lights the tab exactly when it is the given kind's.
    void ChangeByActivatedCustomizationType(CustomizationType type) { SetActive(type == kind, true); }
    TAPCAST_FIELDS(StartCustomizationTab, engine::Component, kind, body, colorActive, colorPassive)
    TAPCAST_METHODS(StartCustomizationTab, engine::Component, OnTabClick)
};

// The choices of one tab.
class StartCustomizationPanel : public engine::Component {
  public:
    CustomizationType kind = CustomizationType::Sex;
    std::vector<engine::Ref<UIStartCustomizationItem>> items;
    CustomizationType Type() const { return kind; }
    void Show();
    void Hide();
    TAPCAST_FIELDS(StartCustomizationPanel, engine::Component, kind, items)
};

// The start customisation screen: the sex and skin tabs, the prestige reached.
class StartCustomizationPopup : public engine::Component {
  public:
    std::vector<engine::Ref<StartCustomizationPanel>> panel;
    std::vector<engine::Ref<StartCustomizationTab>> tab;
    engine::Ref<engine::ui::Text> prestigeDescription;
    engine::Ref<engine::ui::Image> prestigeIcon;
    bool isInited = false;
    void Init();
    void Show(CustomizationType type);
    void ShowAnimated();
    void RefreshText();
    void RefreshIcon();
    void Hide();
    void HideFast();
    void OnDestroy() override;
    TAPCAST_FIELDS(StartCustomizationPopup, engine::Component, panel, tab, prestigeDescription, prestigeIcon)
};

// The nickname input, shared with the settings screen.
class Nickname : public engine::Component {
  public:
    // Longest nickname kept, in characters.
    static constexpr std::size_t kMaxLength = 16;
    engine::Ref<engine::ui::InputField> inputField;
    void ShowCurrentNickName();
    void SaveNickName();
    // What a typed nickname becomes before it is saved or shown: control characters removed, blanks at
    // both ends trimmed, cut to kMaxLength whole characters; "Streamer" when nothing is left.
    static std::string Clean(const std::string& typed);
    TAPCAST_FIELDS(Nickname, engine::Component, inputField)
};
