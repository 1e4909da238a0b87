#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "progression/wardrobe/ColorSetup.h"
#include "ui/widgets/BottomSlide.h"

class PrestigeSetup;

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
    // The background's colours: chosen (fades in), not chosen.
    ColorPair backColorPair{
        {0.12f, 0.09f, 0.22f, 1.0f}, {1.0f, 0.82f, 0.29f, 1.0f}, {0.23f, 0.18f, 0.37f, 1.0f}};
    engine::Ref<engine::ui::RectTransform> rect;
    bool isSubscribed = false;
    // Seconds the background takes to fade to the chosen colour.
    static constexpr float kFadeSeconds = 0.25f;
    void Init();
    void Refresh();
    void SetActivity(bool isActive);
    void OnClick();
    void ClickHandler(CustomizationType clickedType, int clickedId);
    // Pops the choice: from 0.8 of its size back to whole, overshooting a little.
    void Animate();
    void OnDestroy() override;
    TAPCAST_FIELDS(UIStartCustomizationItem, engine::Component, kind, id, labelImage, back, frame,
                   backColorPair, rect)
    TAPCAST_METHODS(UIStartCustomizationItem, engine::Component, OnClick, Animate)
};

// A tab of the start customisation (sex or skin).
class StartCustomizationTab : public engine::Component {
  public:
    static inline engine::Event<CustomizationType> OnTabClickEvent;
    CustomizationType kind = CustomizationType::Sex;
    engine::Ref<engine::ui::Image> body;
    engine::Color colorActive{1.0f, 0.82f, 0.29f, 1.0f};
    engine::Color colorPassive{0.23f, 0.18f, 0.37f, 1.0f};
    // Seconds of the colour fade when the tab changes without force.
    float time = 0.25f;
    bool isActive = true;
    bool isInit = false;
    CustomizationType Type() const { return kind; }
    // Once: the tab follows the tab clicks until the scene unloads.
    void Init();
    void OnTabClick();
    void SetActive(bool value, bool force);
    // Lights the tab exactly when it is the given kind's.
    void ChangeByActivatedCustomizationType(CustomizationType type) { SetActive(type == kind, true); }
    void TabClickHandler(CustomizationType type) { ChangeByActivatedCustomizationType(type); }
    // A little bounce of the tab.
    void Animate();
    void Unsubscribe();
    void OnDestroy() override;
    TAPCAST_FIELDS(StartCustomizationTab, engine::Component, kind, body, colorActive, colorPassive, time)
    TAPCAST_METHODS(StartCustomizationTab, engine::Component, OnTabClick, Animate)
};

// The choices of one tab.
class StartCustomizationPanel : public engine::Component {
  public:
    CustomizationType kind = CustomizationType::Sex;
    std::vector<engine::Ref<UIStartCustomizationItem>> items;
    bool isSubscribed = false;
    CustomizationType Type() const { return kind; }
    // Once: shows itself on its own tab's click and hides on the other's, until the scene unloads.
    void Init();
    void Show();
    void Hide();
    void TabClickHandler(CustomizationType type);
    void Unsubscribe();
    void OnDestroy() override;
    TAPCAST_FIELDS(StartCustomizationPanel, engine::Component, kind, items)
};

// The start customisation screen: the sex and skin tabs, the prestige reached.
class StartCustomizationPopup : public engine::Component {
  public:
    std::vector<engine::Ref<StartCustomizationPanel>> panel;
    std::vector<engine::Ref<StartCustomizationTab>> tab;
    engine::Ref<engine::ui::Text> prestigeDescription;
    engine::Ref<engine::ui::Image> prestigeIcon;
    // The prestige ladder's pictures, for the icon of the step reached.
    const PrestigeSetup* setup = nullptr;
    bool isInited = false;
    void Init();
    void Show(CustomizationType type);
    // Shows the sex tab whatever the argument.
    void Setup(CustomizationType activeType);
    // The sex tab, sliding up into place.
    void ShowAnimated();
    // Slides the screen up from below the screen (a quarter second), or down off it and then hides it.
    void ShowAnimation();
    void HideAnimation(const std::function<void()>& onComplete = {});
    bool IsSliding() const { return slide_.sliding(); }
    void RefreshText();
    void RefreshIcon();
    // Hides the panels, then onComplete at once.
    void Hide(const std::function<void()>& onComplete = {});
    void HideFast();
    void Unsubscribe();
    void OnDestroy() override;
    TAPCAST_FIELDS(StartCustomizationPopup, engine::Component, panel, tab, prestigeDescription, prestigeIcon)

  private:
    void FollowBanner();
    BottomSlide slide_;
    engine::Event<>::Token bannerToken_ = 0;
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
