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

// Composite formatting of "{0}", "{1:00}", "{0:F1}", "{2:G3}", "{0,5}" and "{{" / "}}".
// A malformed format or an index past the arguments gives nullopt (with *error), never a crash:
// translations and remote texts are fed to it.
std::optional<std::string> FormatComposite(std::string_view format, const std::vector<FormatArg>& args,
                                           std::string* error = nullptr);
// Like FormatComposite, but on a bad format logs an error and returns the format unchanged.
std::string FormatOrKeep(std::string_view format, const std::vector<FormatArg>& args);

// One value with a standard or custom numeric format: "F0".."F9", "G", "G3", "N0", "0", "00", "000", "0.0#".
// The decimal separator is '.' unless given. nullopt on an unknown format.
std::optional<std::string> FormatNumber(double value, std::string_view format, char decimalSeparator = '.');
std::optional<std::string> FormatInteger(int64_t value, std::string_view format, char decimalSeparator = '.');

}  // namespace engine
