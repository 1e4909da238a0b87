/*
 * Checks how buttons colour their parts, word their labels and answer presses. Make assembles a
 * button from a face, a shadow and an extra image, and switching it active or inactive repaints
 * those parts. Colours come from the shared palette unless the button carries its own, so
 * expectations are read from the palette instead of being written out. The language test relies on
 * a static event that buttons join and must leave when destroyed.
 */
#include <gtest/gtest.h>

#include "core/CoreTestEnvironment.h"
#include "data/catalogues/ColorBase.h"
#include "data/localization/Localizator.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/widgets/UIButtonAdsSetup.h"
#include "ui/widgets/UIButtonBase.h"
#include "ui/widgets/UIButtonCustomColors.h"

namespace {

class ButtonTest : public CoreTestEnvironment {
  protected:
    // T lets the same assembly serve subclasses of the setup component. With withLabel false,
    // buttonText stays unset, so repainting has to cope with a button that has no label.
    template <typename T = UIButtonSetup>
    T* Make(ButtonType type, bool withLabel = true) {
        auto* go = engine::GameObject::Create<engine::ui::RectTransform>("Button");
        // The object stays off while it is put together, so that by the time it is switched on at
        // the end the component has its type, images and label key in place.
        go->SetActive(false);
        auto* face = engine::GameObject::Create<engine::ui::RectTransform>("Face", go->transform());
        auto* shadow = engine::GameObject::Create<engine::ui::RectTransform>("Shadow", go->transform());
        auto* extra = engine::GameObject::Create<engine::ui::RectTransform>("Extra", go->transform());
        // The face's resting height of 10 is what the press test measures its offsets from.
        face->transform()->SetLocalPosition({0, 10, 0});
        auto* b = go->AddComponent<T>();
        b->type = type;
        b->button = go->AddComponent<engine::ui::Button>();
        b->buttonImage = face->AddComponent<engine::ui::Image>();
        b->buttonShadowImage = shadow->AddComponent<engine::ui::Image>();
        b->advancedbuttonImage = {extra->AddComponent<engine::ui::Image>()};
        if (withLabel) {
            auto* label = engine::GameObject::Create<engine::ui::RectTransform>("Label", face->transform());
            b->buttonText = label->AddComponent<engine::ui::Text>();
            b->textLocalizationKey = "collect";
        }
        go->SetActive(true);
        return b;
    }
    // Dereferences the palette instance without a check, so it must be available before a test
    // asks for a colour.
    static const Data::ColorBase& Palette() { return *Data::ColorBase::Instance(); }
};

}  // namespace

TEST_F(ButtonTest, ActiveAndInactiveLooksComeFromThePaletteRowOfTheButtonType) {
    const Data::ColorBase& p = Palette();
    const struct {
        ButtonType type;
        engine::Color on, off, shadowOn, shadowOff;
    } cases[] = {
        {ButtonType::Normal, p.buttonActiveColor, p.buttonNotActiveColor, p.buttonActiveShadowColor,
         p.buttonNotActiveShadowColor},
        {ButtonType::Ads, p.adsbuttonActiveColor, p.adsbuttonNotActiveColor, p.adsbuttonActiveShadowColor,
         p.adsbuttonNotActiveShadowColor},
    };
    for (const auto& c : cases) {
        UIButtonSetup* b = Make(c.type);
        b->SetActive(true);
        EXPECT_TRUE(b->button->interactable);
        // With the button's built-in transition off, nothing tints the images on top of the
        // colours the setup assigns.
        EXPECT_EQ(b->button->transition, engine::ui::Transition::None);
        EXPECT_EQ(b->buttonImage->color, c.on);
        EXPECT_EQ(b->advancedbuttonImage[0]->color, c.on);
        EXPECT_EQ(b->buttonShadowImage->color, c.shadowOn);
        // The label colour does not depend on the button type: both rows expect the same pair of
        // text colours, while face and shadow differ.
        EXPECT_EQ(b->buttonText->color, p.buttonTextActiveColor);
        b->SetActive(false);
        EXPECT_FALSE(b->button->interactable);
        EXPECT_FALSE(b->IsActive());
        EXPECT_EQ(b->buttonImage->color, c.off);
        EXPECT_EQ(b->buttonShadowImage->color, c.shadowOff);
        EXPECT_EQ(b->buttonText->color, p.buttonTextNotActiveColor);
    }
}

TEST_F(ButtonTest, KeepingColoursAndTheInteractableOnlyRow) {
    UIButtonSetup* b = Make(ButtonType::Normal);
    b->SetActive(true);
    const engine::Color face = b->buttonImage->color;
    // Passing true keeps the colours, yet the button must still stop reacting. The face is
    // compared with the colour it had while active.
    b->Deactivate(true);
    EXPECT_FALSE(b->button->interactable);
    EXPECT_EQ(b->buttonImage->color, face);

    UIButtonSetup* only = Make(ButtonType::OnlyInteractable);
    // Blue serves as a marker: it is set before the switch, so finding it afterwards shows the
    // face was left unpainted. The label is still recoloured, and the type reports white as its
    // active colour.
    only->buttonImage->color = engine::Color::blue();
    only->SetActive(false);
    EXPECT_EQ(only->buttonImage->color, engine::Color::blue());
    EXPECT_EQ(only->buttonText->color, Palette().buttonTextNotActiveColor);
    EXPECT_EQ(only->GetActiveColor(), engine::Color::white());
}

TEST_F(ButtonTest, PerButtonColoursWinAndALabelNeverTurnsMagenta) {
    UIButtonSetup* b = Make(ButtonType::Normal);
    auto* custom = b->gameObject()->AddComponent<UIButtonCustomColors>();
    // Only the face's active colour is overridden. The shadow has no entry of its own and must
    // fall back to the palette, one colour at a time.
    custom->colors = {{ButtonParameters::ActiveColor, engine::Color::red()}};
    b->SetActive(true);
    EXPECT_EQ(b->buttonImage->color, engine::Color::red());
    EXPECT_EQ(b->buttonShadowImage->color, Palette().buttonActiveShadowColor);
    EXPECT_EQ(UIButtonCustomColors::GetDefaultColor(ButtonParameters::ActiveTextColor),
              Palette().buttonTextActiveColor);

    auto* go = engine::GameObject::Create<engine::ui::RectTransform>("Base");
    auto* base = go->AddComponent<UIButtonBase>();
    // The colour type says red while the custom entry below says green, so a green face shows that
    // the per-button entry wins over the type.
    base->colorType = UIButtonColorType::Red;
    base->button = go->AddComponent<engine::ui::Button>();
    base->buttonImage = go->AddComponent<engine::ui::Image>();
    auto* label = engine::GameObject::Create<engine::ui::RectTransform>("Label", go->transform());
    base->buttonText = label->AddComponent<engine::ui::Text>();
    go->AddComponent<UIButtonCustomColors>()->colors = {
        {ButtonParameters::ActiveColor, engine::Color::green()}};
    base->Activate();
    EXPECT_EQ(base->buttonImage->color, engine::Color::green());
    EXPECT_EQ(base->buttonText->color, Palette().buttonTextActiveColor);
    // Passing false asks for a repaint. No inactive colour was customised, so the face takes the
    // palette's general inactive colour, neither green nor a shade of the red type.
    base->Deactivate(false);
    EXPECT_EQ(base->buttonImage->color, Palette().buttonNotActiveColor)
        << "a custom pair falls back to the palette";
    EXPECT_FALSE(base->IsActive());
}

TEST_F(ButtonTest, ThePressPunchPlaysOnlyOnAnActiveButton) {
    UIButtonSetup* b = Make(ButtonType::Normal);
    b->SetActive(false);
    b->Animate();
    EXPECT_EQ(b->transform()->localScale(), (engine::Vector3{1, 1, 1}));
    b->SetActive(true);
    b->Animate();
    // The punch starts inside the call: the scale is 0.8 before any time passes, is growing again
    // after 0.25 s and is back at 1 by 0.55 s.
    EXPECT_NEAR(b->transform()->localScale().x, 0.8f, 1e-5f);
    Run(0.25);
    EXPECT_GT(b->transform()->localScale().x, 0.8f);
    Run(0.3);
    EXPECT_NEAR(b->transform()->localScale().x, 1.0f, 1e-4f);

    // The face sinks onto the shadow while pressed.
    b->PushOn();
    // Both heights follow from the face's resting 10 and an offset of 2. Pressed, the face drops
    // to 8 and the shadow takes 10; released, they change places.
    EXPECT_FLOAT_EQ(b->buttonImage->transform()->localPosition().y, 10 - 2);
    EXPECT_FLOAT_EQ(b->buttonShadowImage->transform()->localPosition().y, 10);
    b->PushOff();
    EXPECT_FLOAT_EQ(b->buttonImage->transform()->localPosition().y, 10);
    EXPECT_FLOAT_EQ(b->buttonShadowImage->transform()->localPosition().y, 8);
}

TEST_F(ButtonTest, ALanguageChangeRendersTheLabelAgainAndADestroyedButtonIsLeftOut) {
    using Kestrova::Localization::Localizator;
    using Kestrova::Localization::SystemLanguage;
    // The language is static, so it is set first to give the test a known starting point.
    Localizator::SetLanguage(SystemLanguage::English);
    UIButtonSetup* b = Make(ButtonType::Normal);
    b->isUpperCase = true;
    // isUpperCase was changed after Make had switched the button on, so the label has to be
    // rendered once more to show it.
    b->RefreshText();
    // A copy of the text, so it can still be compared after the button has been destroyed.
    const std::string english = b->buttonText->text;
    Localizator::SetLanguage(SystemLanguage::Russian);
    // Nobody calls RefreshText after the switch, so the new text can only come from the button's
    // own reaction to the event.
    EXPECT_NE(b->buttonText->text, english);
    // Only the destroyed button leaves: one made after it still follows the language.
    UIButtonSetup* other = Make(ButtonType::Normal);
    other->isUpperCase = true;
    other->RefreshText();
    // Counted with both buttons listening, so destroying one must lower it by exactly 1. A
    // listener left behind would be called for a button that no longer exists.
    const std::size_t listeners = Localizator::OnLanguageChanged.Count();
    engine::DestroyImmediate(b->gameObject());
    EXPECT_EQ(Localizator::OnLanguageChanged.Count(), listeners - 1);
    Localizator::SetLanguage(SystemLanguage::English);
    // Both buttons share key and case, so the second must read exactly as the first did in
    // English.
    EXPECT_EQ(other->buttonText->text, english);
}

TEST_F(ButtonTest, AnInactiveVideoButtonShowsItsSpinner) {
    auto* b = Make<UIButtonAdsSetup>(ButtonType::Ads, false);
    auto* spinner = engine::GameObject::Create("Spinner", b->transform());
    // The spinner is attached after Make has switched the button on, so it is the SetActive calls
    // below that must set it. Checking both directions shows that it follows the opposite of the
    // button's state.
    b->spinner = spinner;
    b->SetActive(false);
    EXPECT_TRUE(spinner->activeSelf());
    b->SetActive(true);
    EXPECT_FALSE(spinner->activeSelf());
}
