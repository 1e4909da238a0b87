/*
 * Runs a self-contained button: waking records where face and shadow rest and fills the label, and
 * later calls change colours, press offsets, visibility and text on those parts. Activating and
 * deactivating set the clickable flag and share one colouring routine, which chooses between the
 * button's own colours component and the palette. Parts that are not assigned are skipped.
 */
#include "ui/widgets/UIButtonBase.h"

#include "data/catalogues/ColorBase.h"
#include "data/localization/LocalizeText.h"
#include "engine/GameObject.h"
#include "engine/Tween.h"

// The rest positions must be read before PushOff, which writes them back; the other way round both
// parts would move to the zero vector. OnInit comes last, so an override finds positions and label
// ready.
void UIButtonBase::Init() {
    if (buttonImage) buttonPosition = buttonImage->transform()->localPosition();
    if (buttonShadow) shadowPosition = buttonShadow->transform()->localPosition();
    PushOff();
    InitText();
    OnInit();
}

UIButtonCustomColors* UIButtonBase::CustomeColors() {
    // The flag remembers a miss too, so the search happens once; if it finds nothing, a component
    // added later is not noticed.
    if (!customeColorsLooked_) {
        customeColorsLooked_ = true;
        customeColors = GetComponent<UIButtonCustomColors>();
    }
    return customeColors.get();
}

void UIButtonBase::PushOff() {
    if (buttonImage) buttonImage->transform()->SetLocalPosition(buttonPosition);
    if (buttonShadow) buttonShadow->transform()->SetLocalPosition(shadowPosition);
}

// Offsets count from the stored rest positions, so repeated calls do not add up. With the default
// depth of 2, a face at y 10 over a shadow at y 8 trade heights.
void UIButtonBase::PushOn() {
    if (buttonImage) buttonImage->transform()->SetLocalPosition(buttonPosition - shadowDepth);
    if (buttonShadow) buttonShadow->transform()->SetLocalPosition(shadowPosition + shadowDepth);
}

void UIButtonBase::InitText() {
    if (!buttonText || textLocalizationKey.empty()) return;
    auto* localized = buttonText->gameObject()->GetOrAddComponent<Kestrova::Localization::LocalizeText>();
    localized->Letters(caseType);
    localized->ID(textLocalizationKey);
}

void UIButtonBase::Show() {
    gameObject()->SetActive(true);
}
void UIButtonBase::Hide() {
    gameObject()->SetActive(false);
}

void UIButtonBase::SetActive(bool active) {
    if (active)
        Activate();
    else
        Deactivate(false);
}

// The label is coloured before colorType is tested, so None and Custom buttons still get their
// text colour while face and shadow are left alone. A custom colours component overrules the
// palette value; with neither, the colour is white.
void UIButtonBase::Colour(bool active) {
    const Data::ColorBase* p = Data::ColorBase::Instance();
    UIButtonCustomColors* custom = CustomeColors();
    auto pick = [&](ButtonParameters parameter, engine::Color palette) {
        return custom ? custom->GetColor(parameter) : palette;
    };
    const engine::Color none = engine::Color::white();
    if (buttonText) {
        buttonText->color =
            active ? pick(ButtonParameters::ActiveTextColor, p ? p->buttonTextActiveColor : none)
                   : pick(ButtonParameters::NotActiveTextColor, p ? p->buttonTextNotActiveColor : none);
    }
    if (colorType != UIButtonColorType::Red && colorType != UIButtonColorType::Blue) return;
    const bool red = colorType == UIButtonColorType::Red;
    engine::Color face = none, shadow = none;
    if (p != nullptr) {
        face = active ? (red ? p->adsbuttonActiveColor : p->buttonActiveColor)
                      : (red ? p->adsbuttonNotActiveColor : p->buttonNotActiveColor);
        shadow = active ? (red ? p->adsbuttonActiveShadowColor : p->buttonActiveShadowColor)
                        : (red ? p->adsbuttonNotActiveShadowColor : p->buttonNotActiveShadowColor);
    }
    if (buttonImage)
        buttonImage->color =
            pick(active ? ButtonParameters::ActiveColor : ButtonParameters::NotActiveColor, face);
    if (buttonShadow) {
        buttonShadow->color = pick(
            active ? ButtonParameters::ActiveShadowColor : ButtonParameters::NotActiveShadowColor, shadow);
    }
}

void UIButtonBase::Activate() {
    if (button) button->interactable = true;
    Colour(true);
}

// With true the button stops being clickable but keeps its present colours.
void UIButtonBase::Deactivate(bool notUseDefaultColors) {
    if (button) button->interactable = false;
    if (!notUseDefaultColors) Colour(false);
}

void UIButtonBase::SetText(const std::string& newText) {
    if (buttonText) buttonText->SetText(newText);
}
void UIButtonBase::SetCustomTextColor(engine::Color colour) {
    if (buttonText) buttonText->color = colour;
}
void UIButtonBase::SetCustomButtonColor(engine::Color colour) {
    if (buttonImage) buttonImage->color = colour;
}
void UIButtonBase::SetCustomShadowColor(engine::Color colour) {
    if (buttonShadow) buttonShadow->color = colour;
}

void UIButtonBase::PlayAnimation() {
    engine::Transform* t = transform();
    // A punch still running is ended first, so that two tweens do not drive the same scale.
    engine::Tweens::Kill(t);
    t->SetLocalScale({0.8f, 0.8f, 0.8f});
    engine::Tweens::Scale(*t, 1.0f, 0.5f).SetEase(engine::Ease::OutBack);
}
