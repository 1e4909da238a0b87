/*
 * Drives the game's button from a stored type and active flag. SetActive and SetType each store
 * their value and reapply the look through Activate or Deactivate, which set clickability, call
 * the subclass hook and then paint the parts. Face and shadow colours come from the button's own
 * colours component if it has one, otherwise from the palette. Waking must come first: it finds
 * the button, records the rest position for the press movement and subscribes the label to
 * language changes until the object is destroyed.
 */
#include "ui/widgets/UIButtonSetup.h"

#include "data/catalogues/ColorBase.h"
#include "data/localization/Localizator.h"
#include "data/localization/LocalizeTextCulture.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"

using Kestrova::Localization::Localizator;

namespace {

// Only face and shadow differ between the two button kinds; the label colours are shared. A type
// other than Ads, OnlyInteractable included, reads the normal colours, and a missing palette gives
// white.
engine::Color Palette(ButtonType type, ButtonParameters parameter) {
    const Data::ColorBase* p = Data::ColorBase::Instance();
    if (p == nullptr) return engine::Color::white();
    const bool ads = type == ButtonType::Ads;
    switch (parameter) {
        case ButtonParameters::ActiveColor:
            return ads ? p->adsbuttonActiveColor : p->buttonActiveColor;
        case ButtonParameters::NotActiveColor:
            return ads ? p->adsbuttonNotActiveColor : p->buttonNotActiveColor;
        case ButtonParameters::ActiveShadowColor:
            return ads ? p->adsbuttonActiveShadowColor : p->buttonActiveShadowColor;
        case ButtonParameters::NotActiveShadowColor:
            return ads ? p->adsbuttonNotActiveShadowColor : p->buttonNotActiveShadowColor;
        case ButtonParameters::ActiveTextColor:
            return p->buttonTextActiveColor;
        case ButtonParameters::NotActiveTextColor:
            return p->buttonTextNotActiveColor;
    }
    return engine::Color::white();
}

}  // namespace

const engine::reflect::TypeInfo& UIButtonSetup::StaticTypeInfo() {
    using engine::reflect::MakeField;
    // Built on the first call and reused afterwards. The strings are the reflected names and need
    // not match the members, as buttonType for type shows.
    static const engine::reflect::TypeInfo info =
        engine::reflect::MakeTypeInfo<UIButtonSetup, engine::Component>(
            "UIButtonSetup",
            {MakeField<&UIButtonSetup::type>("buttonType"), MakeField<&UIButtonSetup::button>("button"),
             MakeField<&UIButtonSetup::buttonImage>("buttonImage"),
             MakeField<&UIButtonSetup::advancedbuttonImage>("advancedbuttonImage"),
             MakeField<&UIButtonSetup::buttonShadowImage>("buttonShadowImage"),
             MakeField<&UIButtonSetup::autoColor>("autoColor"),
             MakeField<&UIButtonSetup::buttonText>("buttonText"),
             MakeField<&UIButtonSetup::textLocalizationKey>("textLocalizationKey"),
             MakeField<&UIButtonSetup::isUpperCase>("isUpperCase"),
             MakeField<&UIButtonSetup::shadowSize>("shadowSize")});
    return info;
}

void UIButtonSetup::Awake() {
    // A shared button piece leaves its clickable part to the template that places it.
    if (!button) button = GetComponent<engine::ui::Button>();
    // PushOff writes this position back, so it has to be read first, or the face would jump to the
    // zero vector. PushOff also depends on the button found above, since it does nothing without
    // an interactable one.
    if (buttonImage) pushOffPosition = buttonImage->transform()->localPosition();
    PushOff();
    RefreshText();
    // A nonzero token means already subscribed, so a second Awake does not add the handler twice.
    if (languageToken_ == 0)
        languageToken_ = Localizator::OnLanguageChanged.Add(this, &UIButtonSetup::RefreshText);
    OnAwake();
}

void UIButtonSetup::OnDestroy() {
    // The language event outlives the scene: a destroyed button must not stay on it. Removed by its token,
    // a scene's worth of buttons going at once does not walk the whole list once per button.
    if (languageToken_ != 0) Localizator::OnLanguageChanged.Remove(languageToken_);
    languageToken_ = 0;
}

UIButtonCustomColors* UIButtonSetup::CustomeColors() {
    // The flag makes the search happen once even when it finds nothing; a null reference alone
    // could not tell a miss from a search not yet made.
    if (!customeColorsLooked_) {
        customeColorsLooked_ = true;
        customeColors = GetComponent<UIButtonCustomColors>();
    }
    return customeColors.get();
}

// The type is tested first, so an OnlyInteractable button gets white even if it carries custom
// colours. For the other two a custom component decides alone, and the type no longer matters.
engine::Color UIButtonSetup::Pick(ButtonParameters parameter) {
    if (type != ButtonType::Normal && type != ButtonType::Ads) return engine::Color::white();
    if (UIButtonCustomColors* custom = CustomeColors()) return custom->GetColor(parameter);
    return Palette(type, parameter);
}

engine::Color UIButtonSetup::GetActiveColor() {
    return Pick(ButtonParameters::ActiveColor);
}
engine::Color UIButtonSetup::GetNotActiveColor() {
    return Pick(ButtonParameters::NotActiveColor);
}
engine::Color UIButtonSetup::GetActiveShadowColor() {
    return Pick(ButtonParameters::ActiveShadowColor);
}
engine::Color UIButtonSetup::GetNotActiveShadowColor() {
    return Pick(ButtonParameters::NotActiveShadowColor);
}

void UIButtonSetup::RecolorAdvancedByActiveColor() {
    const engine::Color c = GetActiveColor();
    for (const auto& g : advancedbuttonImage) {
        if (g) g->color = c;
    }
}

void UIButtonSetup::RecolorAdvancedByNotActiveColor() {
    const engine::Color c = GetNotActiveColor();
    for (const auto& g : advancedbuttonImage) {
        if (g) g->color = c;
    }
}

void UIButtonSetup::Activate() {
    if (button) {
        button->transition = engine::ui::Transition::None;
        button->interactable = true;
    }
    // The hook runs before the painting, so a label colour set by an override is overwritten, and
    // with autoColor on a Normal or Ads button so are the face and shadow colours.
    OnActivate();
    if (buttonText) buttonText->color = Palette(type, ButtonParameters::ActiveTextColor);
    if (autoColor && (type == ButtonType::Normal || type == ButtonType::Ads)) {
        if (buttonImage) buttonImage->color = GetActiveColor();
        RecolorAdvancedByActiveColor();
        if (buttonShadowImage) buttonShadowImage->color = GetActiveShadowColor();
    }
}

void UIButtonSetup::Deactivate(bool notUseDefaultColors) {
    if (button) {
        button->transition = engine::ui::Transition::None;
        button->interactable = false;
    }
    OnDectivate();
    // With true the button is already unclickable and the hook has run; only the painting is
    // skipped.
    if (notUseDefaultColors) return;
    if (buttonText) buttonText->color = Palette(type, ButtonParameters::NotActiveTextColor);
    if (autoColor && (type == ButtonType::Normal || type == ButtonType::Ads)) {
        if (buttonImage) buttonImage->color = GetNotActiveColor();
        RecolorAdvancedByNotActiveColor();
        if (buttonShadowImage) buttonShadowImage->color = GetNotActiveShadowColor();
    }
}

void UIButtonSetup::RefreshActivity() {
    if (isActive)
        Activate();
    else
        Deactivate(false);
}

void UIButtonSetup::SetActive(bool active) {
    isActive = active;
    RefreshActivity();
}

// Reapplies the state stored in isActive, which only SetActive changes: a button switched on
// through Activate alone is switched off here.
void UIButtonSetup::SetType(ButtonType newButtonType) {
    type = newButtonType;
    RefreshActivity();
}

void UIButtonSetup::Show() {
    gameObject()->SetActive(true);
}
void UIButtonSetup::Hide() {
    gameObject()->SetActive(false);
}

bool UIButtonSetup::Interactable() const {
    return button && button->interactable;
}

// Any running tween is ended before the scale is set to 0.8, so the two do not compete. The punch
// ends at scale 1, whatever scale the object had before.
void UIButtonSetup::Animate() {
    if (!Interactable() || !AvailableClickAnimation) return;
    engine::Transform* t = transform();
    engine::Tweens::Kill(t);
    t->SetLocalScale({0.8f, 0.8f, 0.8f});
    engine::Tweens::Scale(*t, 1.0f, 0.5f).SetEase(engine::Ease::OutBack);
}

// The shadow is placed from the face's rest position, not from its own: a face at y 10 with
// shadowSize 2 puts the shadow at y 8, with the same x and z.
void UIButtonSetup::PushOff() {
    if (!Interactable()) return;
    if (buttonImage) buttonImage->transform()->SetLocalPosition(pushOffPosition);
    if (buttonShadowImage) {
        buttonShadowImage->transform()->SetLocalPosition(
            {pushOffPosition.x, pushOffPosition.y - shadowSize, pushOffPosition.z});
    }
}

// Face and shadow trade places: with a rest height of 10 and shadowSize 2, the face goes to 8 and
// the shadow to 10. Both are set from the rest position, so a repeated call changes nothing.
void UIButtonSetup::PushOn() {
    if (!Interactable()) return;
    if (buttonImage) {
        buttonImage->transform()->SetLocalPosition(
            {pushOffPosition.x, pushOffPosition.y - shadowSize, pushOffPosition.z});
    }
    if (buttonShadowImage) buttonShadowImage->transform()->SetLocalPosition(pushOffPosition);
}

// Runs on waking and at each language change, replacing text put there by SetText; a button with
// an empty key keeps its text.
void UIButtonSetup::RefreshText() {
    if (!buttonText || textLocalizationKey.empty()) return;
    std::string text = Localizator::localized(textLocalizationKey);
    // Accented and Cyrillic letters change case too ("BÁSICO", "НАСТРОЙКИ"); Hangul has no case.
    if (isUpperCase) text = Kestrova::Localization::LocalizeTextCulture::ToUpper(text);
    buttonText->SetText(std::move(text));
}

void UIButtonSetup::SetText(const std::string& newText) {
    if (buttonText) buttonText->SetText(newText);
}
void UIButtonSetup::SetCustomTextColor(engine::Color colour) {
    if (buttonText) buttonText->color = colour;
}
void UIButtonSetup::SetCustomButtonColor(engine::Color colour) {
    if (buttonImage) buttonImage->color = colour;
}
void UIButtonSetup::SetCustomShadowColor(engine::Color colour) {
    if (buttonShadowImage) buttonShadowImage->color = colour;
}
