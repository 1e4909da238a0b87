/*
 * Shows the settings and applies row and language changes as they are made. A row keeps no copy of
 * its setting: CurrentValue reads it from CustomePlayerSettings, and OnClick flips it through
 * Apply, then announces the value read back. The language chooser holds its choice in lang, which
 * SetLanguage passes to Localizator and the saved settings; rows listen to Localizator's
 * OnLanguageChanged to redraw their names. SettingsPopup ties the parts together: Init sets up the
 * rows, and OnShow refreshes the nickname and the no-ads button.
 */
#include "ui/popups/SettingsPopup.h"

#include "core/CustomePlayerSettings.h"
#include "core/CustomeSoundController.h"
#include "data/localization/Localizator.h"
#include "data/localization/LocalizeTextCulture.h"
#include "data/save/PlayerData.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Reflect.h"
#include "services/store/StorePurchases.h"

using Data::SettingType;
using Kestrova::Localization::Localizator;

// ---- a settings row ----

int UISettingsGroup::CurrentValue(SettingType type) {
    switch (type) {
        case SettingType::Music:
            return CustomePlayerSettings::IsMusicEnabled() ? 1 : 0;
        case SettingType::Sound:
            return CustomePlayerSettings::IsSoundEnabled() ? 1 : 0;
        case SettingType::Vibration:
            return CustomePlayerSettings::IsVibrationEnabled() ? 1 : 0;
        case SettingType::Ads:
            return CustomePlayerSettings::IsAdsEnabled() ? 1 : 0;
        case SettingType::RateUsMain:
            return CustomePlayerSettings::IsRateUsMainReminderEnabled() ? 1 : 0;
    }
    return 0;
}

std::string UISettingsGroup::NameKey(SettingType type) {
    switch (type) {
        case SettingType::Music:
            return "music";
        case SettingType::Sound:
            return "sound";
        case SettingType::Vibration:
            return "vibro";
        case SettingType::Ads:
            return "ads";
        case SettingType::RateUsMain:
            return "rateus_remind";
    }
    return {};
}

engine::Color UISettingsGroup::StateColor(int value) {
    float rgba[4] = {0, 0, 0, 0};
    // Values above 0 count as on. A colour string that can't be parsed gives a fully transparent
    // colour and a log entry.
    if (!engine::reflect::ParseHtmlColor(value > 0 ? kOnColor : kOffColor, rgba)) {
        engine::Debug::LogError("Color parse error!");
        return engine::Color{0, 0, 0, 0};
    }
    return engine::Color{rgba[0], rgba[1], rgba[2], rgba[3]};
}

void UISettingsGroup::Awake() {
    // The flag keeps a repeated Awake from subscribing twice, which would overwrite the first
    // token and leave its handler impossible to remove.
    if (listening_) return;
    languageToken_ = Localizator::OnLanguageChanged.Add([this] { SetName(); });
    listening_ = true;
}

void UISettingsGroup::OnDestroy() {
    // The handler captures this row, so it has to leave the event before the row is gone, or a
    // language change would call into a dead object.
    if (listening_) Localizator::OnLanguageChanged.Remove(languageToken_);
    listening_ = false;
    sliderTween_.Kill();
    colorTween_.Kill();
}

void UISettingsGroup::Init() {
    SetName();
    InitSlider();
}

void UISettingsGroup::SetName() {
    if (!name) return;
    const std::string key = NameKey(settingType);
    std::string text = key.empty() ? std::string() : Localizator::localized(key);
    // Accented and Cyrillic letters change case too ("BÁSICO", "НАСТРОЙКИ"); Hangul has no case.
    if (isUpperCase) text = Kestrova::Localization::LocalizeTextCulture::ToUpper(text);
    name->SetText(text);
}

void UISettingsGroup::InitSlider() {
    const int value = CurrentValue(settingType);
    // The tweens stop first, else a slide still under way would overwrite the values set here.
    sliderTween_.Kill();
    colorTween_.Kill();
    if (slider) slider->SetValueWithoutNotify(static_cast<float>(value));
    if (switcher) switcher->color = StateColor(value);
}

void UISettingsGroup::Apply(bool newState) {
    switch (settingType) {
        case SettingType::Music:
            // Music comes back at half volume and sound at full; an earlier volume is not
            // remembered here.
            CustomePlayerSettings::SetMusicVolume(newState ? 0.5f : 0.0f);
            break;
        case SettingType::Sound:
            CustomePlayerSettings::SetSoundVolume(newState ? 1.0f : 0.0f);
            break;
        case SettingType::Vibration:
            CustomePlayerSettings::SetVibration(newState);
            break;
        case SettingType::Ads:
            CustomePlayerSettings::SetAds(newState);
            break;
        case SettingType::RateUsMain:
            CustomePlayerSettings::SetRateUsMainReminderEnable(newState);
            break;
    }
}

void UISettingsGroup::OnClick() {
    const int current = CurrentValue(settingType);
    const int next = 1 - current;
    sliderTween_.Kill();
    colorTween_.Kill();
    if (slider) {
        engine::Ref<engine::ui::Slider> s(slider.get());
        // Put back to the stored state first, so a tap during a slide starts the new one from an
        // end and not from the middle.
        slider->SetValueWithoutNotify(static_cast<float>(current));
        // The lambdas hold their own reference and test it at each step, as the slider may go
        // before the quarter second is over.
        sliderTween_ = engine::Tweens::To([s] { return s ? s->GetValue() : 0.0f; },
                                          [s](float v) {
                                              if (s) s->SetValueWithoutNotify(v);
                                          },
                                          static_cast<float>(next), 0.25f);
    }
    if (switcher) colorTween_ = engine::Tweens::ColorTo(*switcher.get(), StateColor(next), 0.25f);
    Apply(next == 1);
    // Reads the setting again after Apply, so listeners get the state now in force and not the one
    // asked for.
    OnSettingsChangedEvent.Invoke(settingType, CurrentValue(settingType));
    CustomeSoundController::PlayButton();
}

void UISettingsGroup::AnimateSlider() {
    if (!slider) return;
    engine::Transform* t = slider->transform();
    engine::Tweens::Kill(t);
    t->SetLocalScale(engine::Vector3{0.8f, 0.8f, 0.8f});
    engine::Tweens::Scale(*t, 1.0f, 0.5f).SetEase(engine::Ease::OutBack);
}

// ---- the language chooser ----

std::string UILanguageSettings::NameKey(Data::TypeLanguage language) {
    switch (language) {
        case Data::TypeLanguage::russian:
            return "lang_ru";
        case Data::TypeLanguage::italian:
            return "lang_it";
        case Data::TypeLanguage::spanish:
            return "lang_es";
        case Data::TypeLanguage::french:
            return "lang_fr";
        case Data::TypeLanguage::korean:
            return "lang_ko";
        case Data::TypeLanguage::danish:
            return "lang_da";
        case Data::TypeLanguage::portugese:
            return "lang_pt";
        default:
            return "lang_eng";
    }
}

void UILanguageSettings::Start() {
    // Without saved settings lang keeps its default, English, and SetLanguage still runs so that
    // texts and label match it.
    if (auto* settings = PlayerData::PlayerSettingsWrapper()) lang = settings->Language();
    SetLanguage();
}

void UILanguageSettings::SetLanguage() {
    using Data::TypeLanguage;
    switch (lang) {
        case TypeLanguage::russian:
            Localizator::LocalizatorSetRussian();
            break;
        case TypeLanguage::italian:
            Localizator::LocalizatorSetItalian();
            break;
        case TypeLanguage::spanish:
            Localizator::LocalizatorSetSpanish();
            break;
        case TypeLanguage::french:
            Localizator::LocalizatorSetFrench();
            break;
        case TypeLanguage::korean:
            Localizator::LocalizatorSetKorean();
            break;
        case TypeLanguage::danish:
            Localizator::LocalizatorSetDanish();
            break;
        case TypeLanguage::portugese:
            Localizator::LocalizatorSetPortugese();
            break;
        default:
            // A value with no case above is replaced before the save below, so the settings
            // receive English and not the unknown number.
            lang = TypeLanguage::english;
            Localizator::LocalizatorSetEnglish();
            break;
    }
    if (auto* settings = PlayerData::PlayerSettingsWrapper()) settings->Language(lang);
    // Comes after the switch, so the language's name is looked up in the language just chosen.
    if (langName) langName->SetText(Localizator::localized(NameKey(lang)));
}

void UILanguageSettings::MoveLeft() {
    const int value = static_cast<int>(lang);
    // Walks round by enum number over 0 to 7: 3 goes to 2, 0 goes to 7, and a value past the end
    // also lands on 7. A new language needs kLanguageCount, NameKey and SetLanguage changed
    // together.
    lang = static_cast<Data::TypeLanguage>(value <= 0 || value >= kLanguageCount ? kLanguageCount - 1
                                                                                 : value - 1);
    SetLanguage();
    Animate();
}

void UILanguageSettings::MoveRight() {
    const int value = static_cast<int>(lang);
    // The mirror of MoveLeft: 3 goes to 4, 7 goes to 0, and a negative value also lands on 0.
    lang = static_cast<Data::TypeLanguage>(value < 0 || value >= kLanguageCount - 1 ? 0 : value + 1);
    SetLanguage();
    Animate();
}

void UILanguageSettings::Animate() {
    if (!langName) return;
    engine::Transform* t = langName->transform();
    engine::Tweens::Kill(t);
    // Restarting from 1.2 gives quick taps the same pulse, whatever size the killed tween had
    // reached.
    t->SetLocalScale(engine::Vector3{1.2f, 1.2f, 1.2f});
    engine::Tweens::Scale(*t, 1.0f, 0.25f);
}

// ---- the popup ----

void SettingsPopup::OnShow() {
    BasePopup::OnShow();
    if (nickname) nickname->ShowCurrentNickName();
    const auto* settings = PlayerData::PlayerSettingsWrapper();
    if (noAdsButton) noAdsButton->SetActive(settings == nullptr || !settings->NoAdsAll());
}

void SettingsPopup::Init() {
    BasePopup::Init();
    for (const auto& row : settingsGroup)
        if (row) row->Init();
    if (header) {
        engine::Vector2 at = header->anchoredPosition();
        at.y = 0;
        header->SetAnchoredPosition(at);
    }
}

void SettingsPopup::CloseManually() {
    // The typed nickname is saved on this path; OnShadeClickHandler and BuyNoAds close without
    // calling SaveNickName.
    if (nickname) nickname->SaveNickName();
    Hide();
}

void SettingsPopup::OnShadeClickHandler() {
    BasePopup::OnShadeClickHandler();
    Hide();
}

void SettingsPopup::BuyNoAds() {
    // Copied so that the callback owns its text and does not reach into the popup when it runs.
    const std::string product = noAdsId;
    // Through the store and its ledger, as from every screen that sells it: a cancelled or failed purchase
    // switches nothing off.
    Hide([product] { (void)StorePurchases::Buy(product); });
}
