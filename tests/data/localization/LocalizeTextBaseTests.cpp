/*
 * Checks how LocalizeTextBase turns a key, arguments and a letter case into shown text, using a
 * subclass that keeps the text in a string. Make sets the fields on an inactive object and then
 * activates it, which shows the first text. Afterwards a setter, UpdateText or a language change
 * shows it again, the last only while the component is enabled. OnLocalized is raised after a text
 * was shown, and the probe counts it.
 */
#include "data/localization/LocalizeTextBase.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/LocalizationTestAssets.h"
#include "data/localization/Localizator.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "support/LogCapture.h"

using Kestrova::Localization::Localizator;
using Kestrova::Localization::LocalizeTextBase;
using CaseType = LocalizeTextBase::CaseType;

namespace {

// A text component stand-in: nullopt until the object has somewhere to show text.
class ProbeText : public LocalizeTextBase {
  public:
    // Starts as an empty string and not as nullopt, so a new probe accepts text. A test resets it
    // to take that place away.
    std::optional<std::string> shown = std::string();
    int localized = 0;
    std::optional<std::string> TextValue() const override { return shown; }
    void TextValue(const std::string& value) override { shown = value; }
    void Awake() override {
        // Added in Awake so that the very first text, shown on activation, is counted too.
        OnLocalized.Add([this] { ++localized; });
    }
};

class LocalizeTextBaseTest : public ::testing::Test {
  protected:
    void SetUp() override {
        assets.Write("Localization/general.localization.tsv",
                     "key\tEnglish\tRussian\n"
                     "greeting\thello WORLD, dear TV friend\tпривет МИР, друг\n"
                     "coins\tYou have {0} coins and {1:F1} gems\tУ тебя {0} монет и {1:F1} камней\n"
                     "broken\tBroken {0\tСломано {0\n"
                     "lines\tOne<br>Two\tОдин<br>Два\n");
    }
    // A component on an object that wakes only after the fields are set, as a template would build it.
    ProbeText* Make(const std::string& key, std::vector<engine::FormatArg> args = {},
                    CaseType letters = CaseType::Normal) {
        engine::GameObject* go = engine::GameObject::Create("Label");
        // An empty Id shows "Undefined!", so a component that woke before its key was set would
        // start with that text and raise one event too many.
        go->SetActive(false);
        auto* text = go->AddComponent<ProbeText>();
        text->Id = key;
        text->arguments = std::move(args);
        text->letters = letters;
        go->SetActive(true);
        return text;
    }
    LocalizationAssets assets;
    testsupport::LogCapture log;
};

}  // namespace

TEST_F(LocalizeTextBaseTest, ShowsTheTextWithItsLettersAndArguments) {
    struct Case {
        const char* key;
        CaseType letters;
        std::vector<engine::FormatArg> args;
        const char* shown;
        bool error;
    };
    // Capitalize raises the first letter of the text and TitleCase that of each word, and both
    // leave the other letters alone, so "WORLD" stays. With 12 as the only argument, {1:F1} has no
    // value: the whole pattern is then shown unformatted, {0} included, and one error is logged.
    // An unknown key shows itself without an error.
    const Case cases[] = {
        {"greeting", CaseType::Normal, {}, "hello WORLD, dear TV friend", false},
        {"greeting", CaseType::UpperCase, {}, "HELLO WORLD, DEAR TV FRIEND", false},
        {"greeting", CaseType::LowerCase, {}, "hello world, dear tv friend", false},
        {"greeting", CaseType::Capitalize, {}, "Hello WORLD, dear TV friend", false},
        {"greeting", CaseType::TitleCase, {}, "Hello WORLD, Dear TV Friend", false},
        {"lines", CaseType::Normal, {}, "One\nTwo", false},
        {"coins", CaseType::Normal, {int64_t{12}, 2.5}, "You have 12 coins and 2.5 gems", false},
        {"coins", CaseType::Normal, {int64_t{12}}, "You have {0} coins and {1:F1} gems", true},
        {"broken", CaseType::Normal, {int64_t{1}}, "Broken {0", true},
        {"no_such_key", CaseType::Normal, {}, "no_such_key", false},
        {"", CaseType::Normal, {}, "Undefined!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The capture serves all the cases, so it is emptied to make the count belong to this case
        // alone.
        log.Clear();
        ProbeText* text = Make(c.key, c.args, c.letters);
        EXPECT_EQ(text->shown, c.shown);
        EXPECT_EQ(text->localized, 1);  // raised after a format error too
        EXPECT_EQ(log.Count(engine::LogType::Error), c.error ? 1 : 0);
    }
}

TEST_F(LocalizeTextBaseTest, FollowsLanguageChangesWhileEnabled) {
    ProbeText* shownAll = Make("greeting");
    ProbeText* hidden = Make("greeting");
    // A disabled component misses the change and keeps its English text; enabling it shows the
    // text again in the language of that moment.
    hidden->SetEnabled(false);
    Localizator::LocalizatorSetRussian();
    EXPECT_EQ(shownAll->shown, "привет МИР, друг");
    EXPECT_EQ(hidden->shown, "hello WORLD, dear TV friend");
    hidden->SetEnabled(true);
    EXPECT_EQ(hidden->shown, "привет МИР, друг");
    Localizator::LocalizatorSetDefault();
    EXPECT_EQ(shownAll->shown, "hello WORLD, dear TV friend");
    // One for waking, one for Russian and one for the default.
    EXPECT_EQ(shownAll->localized, 3);
}

TEST_F(LocalizeTextBaseTest, SettersShowTheTextAgain) {
    ProbeText* text = Make("coins", {int64_t{3}, 1.0});
    EXPECT_EQ(text->shown, "You have 3 coins and 1.0 gems");
    // With no arguments the pattern is shown as it stands, placeholders included.
    text->Arguments({});
    EXPECT_TRUE(text->Arguments().empty());
    EXPECT_EQ(text->shown, "You have {0} coins and {1:F1} gems");
    // The setters show the new text at once, whereas the plain fields written in Make take effect
    // only when the object wakes.
    text->ID("greeting");
    EXPECT_EQ(text->shown, "hello WORLD, dear TV friend");
    text->Letters(CaseType::UpperCase);
    EXPECT_EQ(text->shown, "HELLO WORLD, DEAR TV FRIEND");
    EXPECT_EQ(LocalizeTextBase::FirstLetterToUpper("x"), "X");
}

TEST_F(LocalizeTextBaseTest, WithNothingToShowOnItDoesNothing) {
    ProbeText* text = Make("greeting");
    text->shown.reset();
    // Waking has already counted once, so the check compares with this value and not with zero.
    const int before = text->localized;
    // Both ways in are tried, the direct call and the language event. Neither may write a text or
    // raise OnLocalized.
    text->UpdateText();
    Localizator::LocalizatorSetRussian();
    EXPECT_FALSE(text->shown.has_value());
    EXPECT_EQ(text->localized, before);
}
