/*
 * Checks LocalizeText on UI labels: it writes the translation into the Text component of its own
 * object and does nothing when there is none. Labels are built inactive and show their text on
 * activation. While active they listen to Localizator::OnLanguageChanged, and the tests watch that
 * event's listener count to see that a label leaves it when switched off or destroyed.
 */
#include "data/localization/LocalizeText.h"

#include <gtest/gtest.h>

#include "data/LocalizationTestAssets.h"
#include "data/localization/Localizator.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/RectTransform.h"

using Kestrova::Localization::Localizator;
using Kestrova::Localization::LocalizeText;

namespace {

class LocalizeTextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        assets.Write("Localization/general.localization.tsv",
                     "key\tEnglish\tRussian\nbuy\tBuy\tКупить\nlevel\tLevel {0}\tУровень {0}\n");
    }
    // A label as a template builds it: text component first, the localizer woken with its key set.
    LocalizeText* Label(const char* key, bool withText = true) {
        engine::GameObject* go = engine::GameObject::Create<engine::ui::RectTransform>("Label");
        go->SetActive(false);
        // The placeholder differs from both translations, so a label that was not localized would
        // show up in the checks. Without this component the localizer has nothing to write to.
        if (withText) go->AddComponent<engine::ui::Text>()->SetText("placeholder");
        auto* localize = go->AddComponent<LocalizeText>();
        localize->Id = key;
        go->SetActive(true);
        return localize;
    }
    LocalizationAssets assets;
};

}  // namespace

TEST_F(LocalizeTextTest, DrivesTheTextOfItsObject) {
    LocalizeText* buy = Label("buy");
    LocalizeText* level = Label("level");
    // Set after the label woke, so the setter itself has to turn "Level {0}" into "Level 7". The
    // argument is kept and used again for the Russian pattern.
    level->Arguments({int64_t{7}});
    auto* buyText = buy->gameObject()->GetComponent<engine::ui::Text>();
    auto* levelText = level->gameObject()->GetComponent<engine::ui::Text>();
    EXPECT_EQ(buyText->GetText(), "Buy");
    EXPECT_EQ(levelText->GetText(), "Level 7");
    Localizator::LocalizatorSetRussian();
    EXPECT_EQ(buyText->GetText(), "Купить");
    EXPECT_EQ(levelText->GetText(), "Уровень 7");
}

TEST_F(LocalizeTextTest, WithoutATextComponentNothingHappens) {
    LocalizeText* orphan = Label("buy", false);
    // One counter serves both labels, so the single zero at the end covers a Text that was never
    // there and one removed later.
    int raised = 0;
    orphan->OnLocalized.Add([&raised] { ++raised; });
    Localizator::LocalizatorSetRussian();
    EXPECT_FALSE(orphan->TextValue().has_value());
    LocalizeText* label = Label("buy");
    // This label has already shown its text, so the localizer must notice that the component is
    // gone and answer nullopt instead of using the destroyed one.
    engine::DestroyImmediate(label->gameObject()->GetComponent<engine::ui::Text>());
    label->OnLocalized.Add([&raised] { ++raised; });
    Localizator::LocalizatorSetEnglish();
    EXPECT_FALSE(label->TextValue().has_value());
    EXPECT_EQ(raised, 0);
}

TEST_F(LocalizeTextTest, OnlyTextsSwitchedOnFollowTheLanguageAndEachLeavesAsItGoes) {
    // Fixes the starting language, so "Buy" below does not depend on the device's language.
    Localizator::LocalizatorSetEnglish();
    LocalizeText* first = Label("buy");
    LocalizeText* second = Label("buy");
    auto* firstText = first->gameObject()->GetComponent<engine::ui::Text>();
    auto* secondText = second->gameObject()->GetComponent<engine::ui::Text>();
    // Taken with both labels listening. Later counts are compared with this one, so other
    // listeners of the event do not matter.
    const std::size_t listening = Localizator::OnLanguageChanged.Count();

    // Switched off, a text keeps what it showed; switched on again, it shows the language of now.
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Localizator::OnLanguageChanged.Count(), listening - 1);
    Localizator::LocalizatorSetRussian();
    EXPECT_EQ(firstText->GetText(), "Buy");
    EXPECT_EQ(secondText->GetText(), "Купить");
    first->gameObject()->SetActive(true);
    EXPECT_EQ(firstText->GetText(), "Купить");
    EXPECT_EQ(Localizator::OnLanguageChanged.Count(), listening);

    // Destroyed while on or while off, a text leaves the event and the other one still follows it.
    engine::DestroyImmediate(first->gameObject());
    EXPECT_EQ(Localizator::OnLanguageChanged.Count(), listening - 1);
    Localizator::LocalizatorSetEnglish();
    EXPECT_EQ(secondText->GetText(), "Buy");
    // Switching off already takes the label out of the event. Destroying it afterwards must not
    // remove a second listener, so the count ends at two below the start.
    second->gameObject()->SetActive(false);
    engine::DestroyImmediate(second->gameObject());
    EXPECT_EQ(Localizator::OnLanguageChanged.Count(), listening - 2);
}
