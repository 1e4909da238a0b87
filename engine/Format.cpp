/*
 * Formats numbers and fills "{0}" style templates using decimal digits kept as text, so that
 * rounding and layout never return to binary arithmetic. Numbers are first turned into a Decimal
 * by FromDouble or FromInteger, then FormatDecimal picks a layout: Fixed, General, plain digits or
 * Custom. FormatComposite parses a template, sends each argument down that path or to PluralWord,
 * and pads the result. A bad format travels up as an empty optional, and FormatOrKeep turns it
 * into a log entry plus the raw template. The plural rule is the one piece of changeable shared
 * state, so it has to be set before the texts that depend on it are built.
 */
#include "engine/Format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <locale>

#include "engine/Debug.h"

namespace engine {

namespace {

constexpr int kMaxPrecision = 99;  // "F99" at most: nothing on a screen needs more
constexpr int kMaxIndex = 999999;  // argument indexes and alignment widths stay small numbers
constexpr int kMaxWidth = 1000000;

// A decimal value as significant digits: value = 0.digits x 10^point. Empty digits mean zero.
struct Decimal {
    // Kept even when the value is zero, as for -0.0 or a small negative rounded away; Signed
    // decides whether the sign is shown.
    bool negative = false;
    // The first digit is not '0' and trailing zeros are trimmed, so an empty string is the single
    // test for zero.
    std::string digits;
    // How many digits stand before the decimal point: 123.45 is "12345" with point 3, 1200 is "12"
    // with point 4, and 0.05 is "5" with point -1.
    int point = 0;
    bool IsZero() const { return digits.empty(); }
};

// Leaves point alone: it counts from the front of the digits, so dropping zeros at the back does
// not change the value.
void TrimTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
}

// The shortest decimal that reads back as the same double.
Decimal FromDouble(double value) {
    // Expects a finite value; FormatNumber deals with NaN and the infinities first, as their text
    // has no exponent to split at.
    Decimal d;
    d.negative = std::signbit(value);
    value = std::fabs(value);
    if (value == 0.0) return d;
    char buffer[64];
    // Scientific notation gives one digit before the point whatever the size of the value, so
    // 1234.5 arrives as "1.2345e+03": digits "12345", power 3, and therefore point 4.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e = text.find('e');
    for (const char c : text.substr(0, e)) {
        if (c != '.') d.digits += c;
    }
    std::string_view exponent = text.substr(e + 1);
    // std::from_chars accepts a minus sign but not a plus, so "+03" would fail to parse and leave
    // power at 0.
    if (!exponent.empty() && exponent.front() == '+') exponent.remove_prefix(1);
    int power = 0;
    std::from_chars(exponent.data(), exponent.data() + exponent.size(), power);
    d.point = power + 1;
    TrimTrailingZeros(d);
    return d;
}

Decimal FromInteger(int64_t value) {
    Decimal d;
    d.negative = value < 0;
    // Negating in unsigned arithmetic keeps the smallest int64_t valid: its magnitude, 2^63, does
    // not fit in the signed type.
    const uint64_t magnitude =
        d.negative ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    if (magnitude == 0) return d;
    d.digits = std::to_string(magnitude);
    // Taken before the trim, while the length still counts the trailing zeros: 1200 has to give
    // point 4, not 2.
    d.point = static_cast<int>(d.digits.size());
    TrimTrailingZeros(d);
    return d;
}

// Keeps the first `keep` significant digits, rounding half away from zero on the decimal digits.
void RoundDigits(Decimal& d, int keep) {
    // Nothing to cut. The digits are not padded here, as DigitAt supplies zeros past the end.
    if (keep >= static_cast<int>(d.digits.size())) return;
    // The cut lies at least one place above the first digit, so the value is under a tenth of the
    // last kept unit and becomes zero: 0.05 with no decimals has keep -1.
    if (keep < 0) {
        d.digits.clear();
        return;
    }
    // Only the first dropped digit matters. As the digits are the shortest decimal text, 2.675 to
    // two decimals gives 2.68 even though the stored double lies slightly below it.
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        while (!d.digits.empty() && d.digits.back() == '9') d.digits.pop_back();
        // The carry ran through every kept digit, or none were kept. 9.96 to one decimal goes from
        // "996" to "99" to "1" with point 2, which is 10.0; 0.5 to none becomes "1" with point 1.
        if (d.digits.empty()) {
            d.digits = "1";
            d.point += 1;
        } else {
            ++d.digits.back();
        }
    }
    TrimTrailingZeros(d);
}

// Any index outside the digits, on either side, reads as '0'. The layouts rely on this for trimmed
// trailing zeros and for the zeros after the point in values such as 0.05.
char DigitAt(const Decimal& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(index)]
                                                                   : '0';
}

// Empty when the value is below 1, so callers choose whether to show a "0"; "12" with point 4
// gives "1200".
std::string IntegerDigits(const Decimal& d) {
    std::string out;
    for (int i = 0; i < d.point; ++i) out += DigitAt(d, i);
    return out;
}

// Keeps the two separators different: a decimal comma groups with '.', anything else groups with
// ','.
char GroupSeparatorFor(char decimalSeparator) {
    return decimalSeparator == ',' ? '.' : ',';
}

// Counts the digits still to come, so groups line up from the right: in "1234567" a separator
// follows the '1' with six left and the '4' with three left.
std::string Grouped(const std::string& digits, char group) {
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        out += digits[i];
        const std::size_t left = digits.size() - 1 - i;
        if (left > 0 && left % 3 == 0) out += group;
    }
    return out;
}

// A rounded zero is written without a sign: a player never sees "-0".
std::string Signed(const Decimal& d, std::string body) {
    return d.negative && !d.IsZero() ? "-" + body : body;
}

std::string Fixed(Decimal d, int decimals, char separator, bool grouped) {
    // Rounding comes before the split because a carry can move the point: 9.96 with one decimal
    // needs two integer digits afterwards. It works on this function's own copy of the Decimal.
    RoundDigits(d, d.point + decimals);
    std::string integer = IntegerDigits(d);
    if (integer.empty()) integer = "0";
    if (grouped) integer = Grouped(integer, GroupSeparatorFor(separator));
    std::string out = integer;
    if (decimals > 0) {
        out += separator;
        // Starting at d.point also covers negative points: 0.05 with two decimals reads index -1
        // as '0' and index 0 as '5'.
        for (int k = 0; k < decimals; ++k) out += DigitAt(d, d.point + k);
    }
    return Signed(d, out);
}

// General format: fixed notation unless the exponent is at least `limit` or below -4; trailing zeros dropped.
std::string General(Decimal d, int precision, int limit, char separator, char exponentLetter) {
    // A precision of 0 means all the digits are kept. Otherwise it counts significant digits, not
    // decimals.
    if (precision > 0) RoundDigits(d, precision);
    if (d.IsZero()) return "0";
    // The stored form is 0.digits, so the exponent for a single leading digit is one less: 1234567
    // at precision 3 and limit 3 has exponent 6 and is written "1.23E+06".
    const int exponent = d.point - 1;
    const int length = static_cast<int>(d.digits.size());
    std::string out;
    if (exponent >= limit || exponent < -4) {
        out += d.digits[0];
        if (length > 1) out += separator + d.digits.substr(1);
        out += exponentLetter;
        out += exponent < 0 ? '-' : '+';
        const std::string power = std::to_string(std::abs(exponent));
        // The exponent has at least two digits, as in "E+06"; three-digit exponents are written
        // whole.
        if (power.size() < 2) out += '0';
        out += power;
    } else if (d.point <= 0) {
        // Values below 1 need -point zeros after the separator: 0.00012 is "12" with point -3, so
        // three zeros come before the digits.
        out =
            "0" + std::string(1, separator) + std::string(static_cast<std::size_t>(-d.point), '0') + d.digits;
    } else if (d.point >= length) {
        // Whole numbers get back the zeros that trimming removed, and no separator.
        out = d.digits + std::string(static_cast<std::size_t>(d.point - length), '0');
    } else {
        out = d.digits.substr(0, static_cast<std::size_t>(d.point)) + separator +
              d.digits.substr(static_cast<std::size_t>(d.point));
    }
    return Signed(d, out);
}

// ---- custom formats: '0' and '#' digits, '.', ',' grouping or scaling, '%', quotes and '\' ----

struct Token {
    // Only Literal carries text. A Comma is never printed itself; its place among the digits tells
    // whether it groups or scales.
    enum Kind { Zero, Hash, Point, Comma, Literal } kind;
    std::string text;
};

// Works in three passes: split the format into tokens, measure the placeholders on both sides of
// the point, then scale and round the value and walk the tokens again to write it. The measuring
// has to finish first, since the rounding depends on the number of decimals and the first
// placeholder on the number of integer digits.
std::string Custom(Decimal d, std::string_view format, char separator) {
    std::vector<Token> tokens;
    bool seenPoint = false;
    int percents = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == ';') break;  // only the first section is used
        if (c == '0' || c == '#') {
            tokens.push_back({c == '0' ? Token::Zero : Token::Hash, {}});
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
            tokens.push_back({Token::Point, {}});
        } else if (c == ',' && !seenPoint) {
            tokens.push_back({Token::Comma, {}});
        } else if (c == '\'' || c == '"') {
            const std::size_t end = format.find(c, i + 1);
            // An unclosed quote takes the rest of the format as literal text. Inside quotes,
            // characters such as ';', '%' and '0' have no special meaning.
            const std::size_t stop = end == std::string_view::npos ? format.size() : end;
            tokens.push_back({Token::Literal, std::string(format.substr(i + 1, stop - i - 1))});
            i = stop;
        } else if (c == '\\' && i + 1 < format.size()) {
            tokens.push_back({Token::Literal, std::string(1, format[++i])});
        } else {
            // The sign is both counted, to multiply the value by 100, and kept as text to be
            // printed where it stands.
            if (c == '%') ++percents;
            tokens.push_back({Token::Literal, std::string(1, c)});
        }
    }

    // Without a point this stays one past the last token, so all placeholders count as integer
    // ones and the fraction loop below finds nothing.
    std::size_t pointAt = tokens.size();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Token::Point) pointAt = i;
    }
    int integerPlaceholders = 0;
    int minIntegerDigits = 0;
    std::size_t firstPlaceholder = pointAt;
    std::size_t lastPlaceholder = 0;
    for (std::size_t i = 0; i < pointAt; ++i) {
        const auto kind = tokens[i].kind;
        if (kind != Token::Zero && kind != Token::Hash) continue;
        if (firstPlaceholder == pointAt) firstPlaceholder = i;
        lastPlaceholder = i;
        ++integerPlaceholders;
        // -1 only marks that a '0' was seen. A '#' after the first '0' also counts as a required
        // digit, so "0##" writes at least three.
        if (kind == Token::Zero && minIntegerDigits == 0) minIntegerDigits = -1;  // counted below
    }
    // Digits from the first '0' to the point are always written.
    if (minIntegerDigits == -1) {
        minIntegerDigits = 0;
        bool counting = false;
        for (std::size_t i = 0; i < pointAt; ++i) {
            if (tokens[i].kind == Token::Zero) counting = true;
            if (counting && (tokens[i].kind == Token::Zero || tokens[i].kind == Token::Hash))
                ++minIntegerDigits;
        }
    }
    bool grouping = false;
    int scaleCommas = 0;
    for (std::size_t i = 0; i < pointAt; ++i) {
        if (tokens[i].kind != Token::Comma || integerPlaceholders == 0) continue;
        // A comma between integer placeholders turns on grouping, and one after the last of them
        // divides by 1000. "#,##0," does both and shows 1234567 as "1,235".
        if (i > firstPlaceholder && i < lastPlaceholder) grouping = true;
        if (i > lastPlaceholder) ++scaleCommas;
    }
    int fractionPlaceholders = 0;
    int minFractionDigits = 0;
    for (std::size_t i = pointAt; i < tokens.size(); ++i) {
        if (tokens[i].kind == Token::Zero || tokens[i].kind == Token::Hash) ++fractionPlaceholders;
        // Takes the count up to the last '0', so a '#' before it is required too: "0.#0" always
        // writes two decimals.
        if (tokens[i].kind == Token::Zero) minFractionDigits = fractionPlaceholders;
    }

    // Moving the point multiplies or divides exactly, and must precede the rounding: 0.256 in "0%"
    // becomes 25.6 and then "26%". Zero keeps point 0, because a larger point would make
    // IntegerDigits invent zeros.
    if (!d.IsZero()) d.point += 2 * percents - 3 * scaleCommas;
    RoundDigits(d, d.point + fractionPlaceholders);
    std::string integer = IntegerDigits(d);
    if (static_cast<int>(integer.size()) < minIntegerDigits) {
        integer.insert(0, static_cast<std::size_t>(minIntegerDigits) - integer.size(), '0');
    }
    std::string fraction;
    for (int k = 0; k < fractionPlaceholders; ++k) fraction += DigitAt(d, d.point + k);
    // Optional decimals lose their trailing zeros: 1.5 in "0.0#" starts as "50" and ends as "5".
    // The size test also keeps back() off an empty string.
    while (static_cast<int>(fraction.size()) > minFractionDigits && fraction.back() == '0')
        fraction.pop_back();

    const char group = GroupSeparatorFor(separator);
    const int length = static_cast<int>(integer.size());
    std::string out;
    const auto putDigit = [&](int index) {
        out += integer[static_cast<std::size_t>(index)];
        const int left = length - 1 - index;
        if (grouping && left > 0 && left % 3 == 0) out += group;
    };
    int placeholder = 0;
    std::size_t fractionIndex = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (i < pointAt && (t.kind == Token::Zero || t.kind == Token::Hash)) {
            // Aligns the placeholders with the integer digits from the right. The first one also
            // writes any surplus: 12345 in "#,##0" has five digits for four placeholders, so it
            // writes "12," and the others write 3, 4 and 5. With too few digits the index is
            // negative and the placeholder stays blank.
            const int own = length - integerPlaceholders + placeholder;
            for (int index = placeholder == 0 ? 0 : own; index <= own; ++index) {
                if (index >= 0) putDigit(index);
            }
            ++placeholder;
        } else if (t.kind == Token::Point) {
            // A format such as ".00" has no place for the integer part, so it is written whole
            // before the separator: 12.5 gives "12.50".
            if (integerPlaceholders == 0) {
                for (int index = 0; index < length; ++index) putDigit(index);
            }
            // When every decimal was optional and dropped, the separator goes too, so 3 in "0.##"
            // is "3" and not "3.".
            if (!fraction.empty()) out += separator;
        } else if (t.kind == Token::Zero || t.kind == Token::Hash) {
            if (fractionIndex < fraction.size()) out += fraction[fractionIndex];
            ++fractionIndex;
        } else if (t.kind == Token::Literal) {
            out += t.text;
        }
    }
    return Signed(d, out);
}

// Reads a small decimal number at text[i]; false when there is none or it is too large.
bool ReadNumber(std::string_view text, std::size_t& i, int limit, int& value) {
    const std::size_t start = i;
    value = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + (text[i] - '0');
        // Checking after each digit keeps value far from overflow, however long the run of digits
        // is.
        if (value > limit) return false;
        ++i;
    }
    return i > start;
}

// Standard formats are a letter and an optional precision ("F2", "G", "N0", "D3").
std::optional<std::string> FormatDecimal(const Decimal& d, bool isInteger, std::string_view format,
                                         char separator) {
    // The limit is the exponent at which General turns to scientific notation. An int64_t has at
    // most 19 digits, so 1000 keeps integers in plain notation, while a double switches at 1E+15.
    if (format.empty()) return General(d, 0, isInteger ? 1000 : 15, separator, 'E');
    const char letter = format[0];
    // One letter followed by nothing but digits is a standard format; anything else, such as
    // "0.00" or "#,##0", goes to Custom. An unknown single letter is therefore an error and not
    // literal text.
    const bool standard = ((letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z')) &&
                          format.substr(1).find_first_not_of("0123456789") == std::string_view::npos;
    if (!standard) return Custom(d, format, separator);
    int precision = -1;
    if (format.size() > 1) {
        std::size_t at = 1;
        // A precision above the limit, as in "F100", makes the whole format invalid; it is not
        // clamped.
        if (!ReadNumber(format, at, kMaxPrecision, precision)) return std::nullopt;
    }
    switch (letter) {
        case 'F':
        case 'f':
            return Fixed(d, precision < 0 ? 2 : precision, separator, false);
        case 'N':
        case 'n':
            return Fixed(d, precision < 0 ? 2 : precision, separator, true);
        case 'G':
        case 'g':
            return General(d, precision < 0 ? 0 : precision,
                           precision > 0 ? precision : (isInteger ? 1000 : 15), separator,
                           letter == 'G' ? 'E' : 'e');
        case 'R':
        case 'r':
            return isInteger ? General(d, 0, 1000, separator, 'E') : General(d, 0, 15, separator, 'E');
        case 'D':
        case 'd': {
            // Digit padding is for integer arguments only; a double is refused even when its value
            // is whole.
            if (!isInteger) return std::nullopt;
            std::string digits = IntegerDigits(d);
            if (digits.empty()) digits = "0";
            if (precision > static_cast<int>(digits.size())) {
                // Padding comes before the sign, so the precision counts digits alone: -42 in "D5"
                // is "-00042".
                digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
            }
            return Signed(d, digits);
        }
        default:
            return std::nullopt;
    }
}

std::string Fail(std::string* error, std::string message) {
    if (error != nullptr) *error = std::move(message);
    return {};
}

void SkipBlanks(std::string_view text, std::size_t& i) {
    while (i < text.size() && text[i] == ' ') ++i;
}

std::optional<std::string> FormatArgument(const FormatArg& arg, std::string_view format, char separator) {
    // Integers do not pass through double, so values above 2^53 keep every digit.
    if (const auto* i = std::get_if<int64_t>(&arg))
        return FormatDecimal(FromInteger(*i), true, format, separator);
    if (const auto* d = std::get_if<double>(&arg)) return FormatNumber(*d, format, separator);
    return std::get<std::string>(arg);  // texts ignore the format, as they always have
}

}  // namespace

namespace {

// One rule for the whole process, created on first use and starting as OneOther. The setter, the
// getter and PluralWord share it through this reference.
PluralRule& Rule() {
    static PluralRule rule = PluralRule::OneOther;
    return rule;
}

// The form an item's '|'-separated words pick for the argument.
std::optional<std::string> PluralWord(const FormatArg& arg, std::string_view forms) {
    double number = 0.0;
    if (const auto* i = std::get_if<int64_t>(&arg)) {
        number = static_cast<double>(*i);
    } else if (const auto* d = std::get_if<double>(&arg)) {
        number = *d;
    } else {
        // A number already written as text ("1", "2.5K"): its leading figures decide; other text takes the
        // last form.
        const std::string& text = std::get<std::string>(arg);
        const auto read = std::from_chars(text.data(), text.data() + text.size(), number);
        // 5 picks the highest form under every rule in PluralForm, which is how unreadable text
        // ends up with the last form.
        if (read.ec != std::errc{}) number = 5.0;
    }
    std::vector<std::string_view> words;
    for (std::size_t start = 0;;) {
        const std::size_t bar = forms.find('|', start);
        // Runs at least once, even for empty forms, so words is never empty and words.size() - 1
        // below cannot wrap.
        words.push_back(
            forms.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    const auto form = static_cast<std::size_t>(PluralForm(Rule(), number));
    // Fewer words than the rule has forms is allowed: form 2 of "coin|coins" falls back to
    // "coins".
    return std::string(words[std::min(form, words.size() - 1)]);
}

}  // namespace

void SetPluralRule(PluralRule rule) {
    Rule() = rule;
}

PluralRule CurrentPluralRule() {
    return Rule();
}

// Returns the zero-based position of the word to use. The sign is ignored, so -1 takes the same
// form as 1.
int PluralForm(PluralRule rule, double number) {
    if (!std::isfinite(number))
        return rule == PluralRule::Single ? 0 : (rule == PluralRule::OneFewMany ? 2 : 1);
    const double whole = std::floor(std::fabs(number));
    const bool integral = whole == std::fabs(number);
    switch (rule) {
        case PluralRule::Single:
            return 0;
        case PluralRule::OneOther:
            return integral && whole == 1.0 ? 0 : 1;
        case PluralRule::ZeroOneOther:
            // Everything below 2 shares the first form, fractions such as 1.5 included.
            return whole < 2.0 ? 0 : 1;
        case PluralRule::OneFewMany: {
            if (!integral) return 1;
            // Only the last two digits matter. Taking the remainder while still a double keeps the
            // conversion in 0 to 99, where a huge value would not fit in long long. So 21 gives
            // form 0, 22 gives 1, and 11, 12 and 112 give 2.
            const auto n = static_cast<long long>(std::fmod(whole, 100.0));
            if (n % 10 == 1 && n != 11) return 0;
            if (n % 10 >= 2 && n % 10 <= 4 && (n < 12 || n > 14)) return 1;
            return 2;
        }
    }
    return 1;
}

std::optional<std::string> FormatNumber(double value, std::string_view format, char decimalSeparator) {
    // Values without digits are answered here, whatever the format says, even one that would be
    // refused for an ordinary number.
    if (std::isnan(value)) return std::string("NaN");
    if (std::isinf(value)) return std::string(value < 0 ? "-Infinity" : "Infinity");
    return FormatDecimal(FromDouble(value), false, format, decimalSeparator);
}

std::optional<std::string> FormatInteger(int64_t value, std::string_view format, char decimalSeparator) {
    return FormatDecimal(FromInteger(value), true, format, decimalSeparator);
}

// An item is {index,width:format}, with width and format optional and doubled braces standing for
// one. The first problem ends the scan and the text built so far is dropped, so callers get a
// complete result or none. On success, error is cleared.
std::optional<std::string> FormatComposite(std::string_view format, const std::vector<FormatArg>& args,
                                           char decimalSeparator, std::string* error) {
    std::string out;
    std::string problem;
    for (std::size_t i = 0; i < format.size();) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            Fail(&problem, "unexpected '}' at position " + std::to_string(i));
            break;
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        const std::size_t itemStart = i;
        ++i;
        int index = 0;
        if (!ReadNumber(format, i, kMaxIndex, index)) {
            Fail(&problem, "bad argument index at position " + std::to_string(itemStart));
            break;
        }
        SkipBlanks(format, i);
        int width = 0;
        bool left = false;
        if (i < format.size() && format[i] == ',') {
            ++i;
            SkipBlanks(format, i);
            if (i < format.size() && format[i] == '-') {
                left = true;
                ++i;
            }
            if (!ReadNumber(format, i, kMaxWidth, width)) {
                Fail(&problem, "bad alignment at position " + std::to_string(itemStart));
                break;
            }
            SkipBlanks(format, i);
        }
        std::string_view itemFormat;
        if (i < format.size() && format[i] == ':') {
            // The format runs to the next brace of either kind, quoted or not, so an item's format
            // cannot contain one. Stopping at '{' makes the check below report the item as
            // unclosed.
            const std::size_t start = ++i;
            while (i < format.size() && format[i] != '}' && format[i] != '{') ++i;
            itemFormat = format.substr(start, i - start);
        }
        if (i >= format.size() || format[i] != '}') {
            Fail(&problem, "unclosed format item at position " + std::to_string(itemStart));
            break;
        }
        ++i;
        // Checked only once the whole item has parsed, so a syntax error in an item is reported
        // ahead of a missing argument.
        if (static_cast<std::size_t>(index) >= args.size()) {
            Fail(&problem, "argument index " + std::to_string(index) + " past the " +
                               std::to_string(args.size()) + " argument(s)");
            break;
        }
        const FormatArg& arg = args[static_cast<std::size_t>(index)];
        // A '|' anywhere in the item's format makes it a list of plural words: "{0}
        // {0:coin|coins}" writes the number and then its word.
        const auto text = itemFormat.find('|') != std::string_view::npos
                              ? PluralWord(arg, itemFormat)
                              : FormatArgument(arg, itemFormat, decimalSeparator);
        if (!text) {
            Fail(&problem,
                 "unknown format \"" + std::string(itemFormat) + "\" for argument " + std::to_string(index));
            break;
        }
        // The comparison comes first because the subtraction is unsigned and would wrap for a text
        // longer than the width. Such text is written whole, never cut.
        const std::size_t pad = static_cast<std::size_t>(width) > text->size() ? width - text->size() : 0;
        if (!left) out.append(pad, ' ');
        out += *text;
        if (left) out.append(pad, ' ');
    }
    if (!problem.empty()) {
        if (error != nullptr) *error = "format \"" + std::string(format) + "\": " + problem;
        return std::nullopt;
    }
    if (error != nullptr) error->clear();
    return out;
}

std::optional<std::string> FormatComposite(std::string_view format, const std::vector<FormatArg>& args,
                                           std::string* error) {
    return FormatComposite(format, args, '.', error);
}

// For text that must show something: a faulty template is logged and returned as written, with its
// placeholders still in it.
std::string FormatOrKeep(std::string_view format, const std::vector<FormatArg>& args, char decimalSeparator) {
    std::string error;
    auto text = FormatComposite(format, args, decimalSeparator, &error);
    if (!text) {
        Debug::LogError(error);
        return std::string(format);
    }
    return std::move(*text);
}

std::string FormatOrKeep(std::string_view format, const std::vector<FormatArg>& args) {
    return FormatOrKeep(format, args, '.');
}

FormatArg FloatArg(float value) {
    // NaN and the infinities have no digits to shorten, so a plain widening is enough.
    if (!std::isfinite(value)) return static_cast<double>(value);
    // The float's own shortest text, read as a double, so 0.1f shows as 0.1 rather than 0.10000000149011612.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    double widened = 0.0;
    std::from_chars(buffer, result.ptr, widened);
    return widened;
}

char DeviceDecimalSeparator() {
    // Worked out on the first call and kept, so later changes to the environment's locale are not
    // seen. The locale object is only read here; the program's global locale stays as it was.
    static const char separator = [] {
        try {
            return std::use_facet<std::numpunct<char>>(std::locale("")).decimal_point();
        } catch (const std::exception&) {
            return '.';  // an unknown locale in the environment: keep the invariant point
        }
    }();
    return separator;
}

}  // namespace engine
