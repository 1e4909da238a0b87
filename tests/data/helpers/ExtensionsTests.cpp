/*
 * Checks how numbers and durations become display text, then how UI rectangles are measured and
 * scrolled. The text depends on the current language through Localizator, both for unit names and
 * for the decimal mark, so the last test switches languages through a stored preference and
 * removes it afterwards. The layout tests build small RectTransform hierarchies with a shared
 * helper and compare results with hand-computed positions.
 */
#include "data/helpers/Extensions.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/localization/Localizator.h"
#include "engine/Preferences.h"

using Default::Extensions;

TEST(Extensions, ShortFormsOfMoneyAndCounts) {
    // Values shorten by thousands up to B and no further, so 1.5e12 reads 1500B. An exact multiple
    // has no decimal (2000000 is 2M), but 1999999 is rounded to one decimal after scaling and
    // keeps it as 2.0M. The negative values here are not shortened.
    const std::pair<int64_t, const char*> integers[] = {
        {999, "999"},      {1000, "1K"},    {1500, "1.5K"},    {-5000, "-5000"}, {15000, "15K"},
        {1234567, "1.2M"}, {2000000, "2M"}, {1999999, "2.0M"}, {0, "0"},         {1500000000000, "1500B"}};
    for (const auto& [value, text] : integers) EXPECT_EQ(Extensions::Formatted(value), text) << value;
    EXPECT_EQ(Extensions::Formatted(1500), "1.5K");
    const std::pair<double, const char*> doubles[] = {
        {1000000000.0, "1B"}, {1500.5, "1.5K"}, {999.5, "999.5"}, {1e15, "1000000B"}, {-2.5, "-2.5"}};
    for (const auto& [value, text] : doubles) EXPECT_EQ(Extensions::Formatted(value), text) << value;
}

TEST(Extensions, LetterNotation) {
    // Each power of 1000 moves one letter on: 1e3 is a, 1e6 is b and 1e78, the 26th, is z. Two
    // letters follow, starting at ba for 1e81; bz is the 52nd (1e156) and ca the 53rd. Three
    // significant digits are shown, so 999.5 rounds to 1000 and becomes 1a. The flag keeps
    // trailing zeros, as in 1.00b against 1b.
    const struct {
        double value;
        bool trailingZeros;
        const char* text;
    } cases[] = {{1234, false, "1.23a"},   {1234, true, "1.23a"},   {1000000, true, "1.00b"},
                 {1000000, false, "1b"},   {12300, false, "12.3a"}, {123000, true, "123a"},
                 {1e78, false, "1z"},      {1e81, false, "1ba"},    {1e156, false, "1bz"},
                 {1e159, false, "1ca"},    {0.004, false, "0"},     {0.5, false, "0.5"},
                 {0, false, "0"},          {999.4, false, "999"},   {999.5, false, "1a"},
                 {-1234, false, "-1.23a"}, {0.05, false, "0.05"}};
    for (const auto& c : cases)
        EXPECT_EQ(Extensions::ToPostfixNotation(c.value, c.trailingZeros), c.text)
            << c.value << " " << c.trailingZeros;
}

TEST(Extensions, RoundingClockTextAndFits) {
    // Rounding keeps three significant digits and sends ties to the even neighbour: 12350 is 123.5
    // hundreds and goes up to 124, while 12250 is 122.5 and goes down to 122.
    EXPECT_DOUBLE_EQ(Extensions::Rounded(12345, 3), 12300);
    EXPECT_DOUBLE_EQ(Extensions::Rounded(12350, 3), 12400);
    EXPECT_DOUBLE_EQ(Extensions::Rounded(12250, 3), 12200);
    EXPECT_NEAR(Extensions::Rounded(0.012345, 3), 0.012, 1e-12);
    EXPECT_EQ(Extensions::Rounded(0, 3), 0);
    // Fractions of a second are cut off, not rounded, and hours run past 24 instead of wrapping:
    // 90000 / 3600 = 25.
    EXPECT_EQ(Extensions::ToTimeColoned(59.9), "00:00:59");
    EXPECT_EQ(Extensions::ToTimeColoned(90000), "25:00:00");
    EXPECT_EQ(Extensions::ToTimeColoned(3725), "01:02:05");
    // 1e200 is far beyond the range of a float, so FitToFloat must compress the value and
    // FitToDouble undo that. Precision is lost on the way, hence a tolerance of one part in
    // 100000.
    EXPECT_NEAR(Extensions::FitToDouble(Extensions::FitToFloat(1e200)), 1e200, 1e195);
    EXPECT_EQ(Extensions::FirstCapitalized("hello"), "Hello");
    EXPECT_EQ(Extensions::FirstCapitalized(""), "");
    EXPECT_EQ(Extensions::FirstCapitalized("Hi"), "Hi");
}

TEST(Extensions, DurationTextsUseTheLocalizedUnitNames) {
    using Kestrova::Localization::Localizator;
    // The unit names are looked up the same way here, so the expected texts hold in whichever
    // language is active.
    const std::string s = Localizator::localized("Second");
    const std::string m = Localizator::localized("Minute");
    const std::string h = Localizator::localized("Hour");
    // 3725 = 1 * 3600 + 2 * 60 + 5. With false, units that are zero are left out; with true they
    // stay after the hour, as the 3600 cases show.
    EXPECT_EQ(Extensions::ToTime(3725, false), "1" + h + " 2" + m + " 5" + s);
    EXPECT_EQ(Extensions::ToTime(3600, false), "1" + h);
    EXPECT_EQ(Extensions::ToTime(3600, true), "1" + h + " 0" + m + " 0" + s);
    // Zero still prints its seconds, so the text is not empty even though zero units are otherwise
    // dropped.
    EXPECT_EQ(Extensions::ToTime(0, false), "0" + s);
    // The short form shows just the largest non-zero unit and treats a negative duration as zero.
    EXPECT_EQ(Extensions::ToTimeShort(-3), "0" + s);
    EXPECT_EQ(Extensions::ToTimeShort(3725), "1" + h);
    EXPECT_EQ(Extensions::ToTimeShort(61), "1" + m);
    EXPECT_EQ(Extensions::ToPostfixNotationPerSecond(1234, true), "1.23a/" + Localizator::localized("sec"));
}

// ---- layout helpers ----

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace {
engine::ui::RectTransform* Rect(const char* name, engine::Transform* parent, engine::Vector2 size,
                                engine::Vector2 anchored = {0, 0}) {
    // The static_cast relies on Create being told to use a RectTransform as the object's
    // transform; with a plain Transform it would be invalid.
    auto* rect = static_cast<engine::ui::RectTransform*>(
        engine::GameObject::Create<engine::ui::RectTransform>(name, parent)->transform());
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(anchored);
    return rect;
}
}  // namespace

TEST(Extensions, ScreenSpaceRectUsesTheWorldScaleAndThePivot) {
    engine::ui::RectTransform* panel = Rect("Panel", nullptr, {40, 20}, {100, 50});
    panel->SetPivot({0.25f, 0.5f});
    panel->SetLocalScale({2, 3, 1});
    // The size is 40 * 2 by 20 * 3 = 80 by 60. The corner lies a pivot's share of that size before
    // the position: 100 - 0.25 * 80 = 80 and 50 - 0.5 * 60 = 20.
    EXPECT_EQ(Extensions::GetScreenSpaceRect(*panel), engine::Rect(80, 20, 80, 60));

    // A child inherits the scale: 10 x 10 becomes 20 x 30, centred on its world position.
    engine::ui::RectTransform* child = Rect("Child", panel, {10, 10});
    const engine::Vector3 at = child->position();
    const engine::Rect got = Extensions::GetScreenSpaceRect(*child);
    EXPECT_FLOAT_EQ(got.width, 20);
    EXPECT_FLOAT_EQ(got.height, 30);
    EXPECT_FLOAT_EQ(got.x, at.x - 10);
    EXPECT_FLOAT_EQ(got.y, at.y - 15);
}

TEST(Extensions, SnapPositionBringsAChildIntoView) {
    engine::ui::RectTransform* scroll = Rect("Scroll", nullptr, {100, 100});
    auto* view = scroll->gameObject()->AddComponent<engine::ui::ScrollRect>();
    engine::ui::RectTransform* viewport = Rect("Viewport", scroll, {100, 100}, {0, -10});
    engine::ui::RectTransform* content = Rect("Content", viewport, {100, 1000});
    engine::ui::RectTransform* item = Rect("Item", content, {100, 50}, {5, -200});
    view->viewport = viewport;
    view->content = content;
    // The snap is the negated sum of the viewport's and the item's offsets: x is -(0 + 5) = -5 and
    // y is -(-10 - 200) = 210.
    const engine::Vector2 snap = Extensions::GetSnapToPositionToBringChildIntoView(*view, *item);
    EXPECT_FLOAT_EQ(snap.x, -5);
    EXPECT_FLOAT_EQ(snap.y, 210);
}

// A number on screen carries the decimal mark of the language the game speaks, not the machine's.
TEST(Extensions, NumbersCarryTheDecimalMarkOfTheGamesLanguage) {
    using Kestrova::Localization::Localizator;
    using Kestrova::Localization::SystemLanguage;
    const struct {
        SystemLanguage language;
        const char* shortForm;
        const char* letters;
    } cases[] = {{SystemLanguage::English, "10.8K", "1.23a"}, {SystemLanguage::Korean, "10.8K", "1.23a"},
                 {SystemLanguage::French, "10,8K", "1,23a"},  {SystemLanguage::Portuguese, "10,8K", "1,23a"},
                 {SystemLanguage::Russian, "10,8K", "1,23a"}, {SystemLanguage::Danish, "10,8K", "1,23a"},
                 {SystemLanguage::Spanish, "10,8K", "1,23a"}, {SystemLanguage::Italian, "10,8K", "1,23a"}};
    for (const auto& c : cases) {
        // The language is forced before both formatters run, so the same 10800 and 1234 differ
        // between cases only in their decimal mark.
        engine::Preferences::SetInt(Localizator::ForceLangKey, static_cast<int>(c.language));
        EXPECT_EQ(Extensions::Formatted(int64_t{10800}), c.shortForm)
            << Localizator::LanguageName(c.language);
        EXPECT_EQ(Extensions::ToPostfixNotation(1234, false), c.letters)
            << Localizator::LanguageName(c.language);
    }
    // Without this the override would still be set to Italian, the last case, when the test ends.
    engine::Preferences::DeleteKey(Localizator::ForceLangKey);
}
