#pragma once

#include <string>
#include <vector>

#include "data/save/SaveDataEnums.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/popups/BasePopup.h"
#include "ui/popups/StartCustomizationPopup.h"

namespace Data {
enum class SettingType { Music = 0, Sound = 1, Vibration = 2, Ads = 3, RateUsMain = 4 };
}  // namespace Data

template <>
struct engine::reflect::EnumNames<Data::SettingType> {
    static constexpr std::string_view names[] = {"Music", "Sound", "Vibration", "Ads", "RateUsMain"};
};

// One on/off row of the settings (also the reminder switch of the rate-us screens): shows its name in the
// current language and the state read from the settings, and flips the setting on a tap.
class UISettingsGroup : public engine::Component {
  public:
    // A row changed its setting: the type and the value read after the change (1 on, 0 off).
    static inline engine::Event<Data::SettingType, int> OnSettingsChangedEvent;
    static constexpr const char* kOnColor = "#711AE0";
    static constexpr const char* kOffColor = "#A3A2CC";

    // Which setting the row shows (named so in templates, where "type" names the component).
    Data::SettingType settingType = Data::SettingType::Music;
    engine::Ref<engine::ui::Text> name;
    bool isUpperCase = false;
    engine::Ref<engine::ui::Slider> slider;
    engine::Ref<engine::ui::Graphic> switcher;
    TAPCAST_FIELDS(UISettingsGroup, engine::Component, settingType, name, isUpperCase, slider, switcher)
    TAPCAST_METHODS(UISettingsGroup, engine::Component, OnClick, AnimateSlider)

    // The current value of a setting type: 1 on, 0 off (0 for a type the rows do not know).
    static int CurrentValue(Data::SettingType type);
    static std::string NameKey(Data::SettingType type);
    static engine::Color StateColor(int value);

    void Awake() override;
    void OnDestroy() override;
    void Init();
    void SetName();
    void InitSlider();
    void OnClick();
    void AnimateSlider();

  private:
    void Apply(bool newState);
    engine::Event<>::Token languageToken_ = 0;
    bool listening_ = false;
    engine::Tween sliderTween_;
    engine::Tween colorTween_;
};

// The language chooser: two arrows walk the game's eight languages round; the choice applies at once,
// relabels every text on screen and is kept in the saved game.
class UILanguageSettings : public engine::Component {
  public:
    Data::TypeLanguage lang = Data::TypeLanguage::english;
    engine::Ref<engine::ui::Text> langName;
    TAPCAST_FIELDS(UILanguageSettings, engine::Component, langName)
    TAPCAST_METHODS(UILanguageSettings, engine::Component, MoveLeft, MoveRight)

    static constexpr int kLanguageCount = 8;
    static std::string NameKey(Data::TypeLanguage language);

    void Start() override;
    void SetLanguage();
    void MoveLeft();
    void MoveRight();
    void Animate();
};

// The settings: the rows, the language chooser, the nickname and the button that switches ads off.
class SettingsPopup : public BasePopup {
  public:
    std::vector<engine::Ref<UISettingsGroup>> settingsGroup;
    // Shows the saved nickname when the popup opens; the close button keeps what was typed.
    engine::Ref<Nickname> nickname;
    engine::Ref<engine::GameObject> noAdsButton;
    engine::Ref<engine::ui::RectTransform> header;
    std::string noAdsId = "noads_2";
    TAPCAST_FIELDS(SettingsPopup, BasePopup, settingsGroup, nickname, noAdsButton, header, noAdsId)
    TAPCAST_METHODS(SettingsPopup, BasePopup, CloseManually, BuyNoAds)

    void OnShow() override;
    void Init() override;
    void CloseManually();
    void OnShadeClickHandler() override;
    void BuyNoAds();
};
