#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// One argument of a composite format.
using FormatArg = std::variant<int64_t, double, std::string>;

// How a language picks the plural form of a word for a number: one form for every number (Korean); one for
// 1 and another for the rest (English and most); one for 0 and 1 (French); one, few and many (Russian).
enum class PluralRule { Single, OneOther, ZeroOneOther, OneFewMany };
// The rule the "{0:hour|hours}" items follow; the localization sets it with the language.
void SetPluralRule(PluralRule rule);
PluralRule CurrentPluralRule();
// The index of the form the rule picks for the number (0 for the first form).
int PluralForm(PluralRule rule, double number);

// Composite formatting of "{0}", "{1:00}", "{0:F1}", "{2:G3}", "{0,5}" and "{{" / "}}". An item whose format
// holds '|' picks a word by its number under the current plural rule: "{0} {0:hour|hours}" gives "1 hour" and
// "3 hours"; a rule with more forms than the item has takes the last.
// A malformed format or an index past the arguments gives nullopt (with *error), never a crash:
// translations and remote texts are fed to it.
std::optional<std::string> FormatComposite(std::string_view format, const std::vector<FormatArg>& args,
                                           std::string* error = nullptr);
// The same with the device's decimal separator (see DeviceDecimalSeparator) for numbers.
std::optional<std::string> FormatComposite(std::string_view format, const std::vector<FormatArg>& args,
                                           char decimalSeparator, std::string* error = nullptr);
// Like FormatComposite, but on a bad format logs an error and returns the format unchanged.
std::string FormatOrKeep(std::string_view format, const std::vector<FormatArg>& args);
std::string FormatOrKeep(std::string_view format, const std::vector<FormatArg>& args, char decimalSeparator);

// One value with a standard or custom numeric format: "F0".."F9", "G", "G3", "N0", "0", "00", "000", "0.0#".
// The decimal separator is '.' unless given. nullopt on an unknown format.
std::optional<std::string> FormatNumber(double value, std::string_view format, char decimalSeparator = '.');
std::optional<std::string> FormatInteger(int64_t value, std::string_view format, char decimalSeparator = '.');
// Notes on the rendering:
// - a double with no format is its shortest round-trip text (1.5, 2, 1E+15, 1E-05); an integer its digits;
// - "F", "N" and "G3" round half away from zero on that shortest decimal text, so 2.675 gives "2.68";
// - a value that rounds to zero is written without a minus sign; NaN and infinities as "NaN", "Infinity";
// - "N" and "#,##0" group with ',' (with '.' when the decimal separator is ',');
// - a text argument ignores its format; "D" on a double is an unknown format.

// A float argument shown by its own shortest text (0.1f gives "0.1", not 0.10000000149011612).
FormatArg FloatArg(float value);

// The decimal separator of the user's locale ('.' when it cannot be read).
char DeviceDecimalSeparator();

}  // namespace engine
