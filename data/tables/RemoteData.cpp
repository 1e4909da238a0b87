/*
 * Downloads a table's text, hands it to OnData and announces when the table can be used; it also
 * holds the parsers that turn cells into numbers. Init either marks the table ready or calls
 * FetchData, which checks the address and starts the routine, and the routine ends in Completed. A
 * failed download also marks the table ready, with false, so listeners go on with the data it
 * already has. The number parsers share Normalize and report an unreadable cell as -1.
 */
#include "data/tables/RemoteData.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "data/helpers/CoroutineBehaviour.h"
#include "engine/Debug.h"
#include "engine/Text.h"
#include "engine/WebRequest.h"

namespace Kestrova::Helpers::Utils {

namespace {

// The invariant culture's currency sign.
constexpr std::string_view kCurrency = "\xC2\xA4";

bool StripPrefix(std::string_view& s, std::string_view p) {
    if (s.substr(0, p.size()) != p) return false;
    s.remove_prefix(p.size());
    return true;
}
bool StripSuffix(std::string_view& s, std::string_view p) {
    // The length is tested first because the unsigned subtraction would wrap for a shorter text.
    if (s.size() < p.size() || s.substr(s.size() - p.size()) != p) return false;
    s.remove_suffix(p.size());
    return true;
}

// A number in any invariant form, brought to "[-]digits[.digits][e[-]digits]"; false when it is none.
// allowThousands: ',' may group the integer digits.
bool Normalize(std::string_view cell, bool allowThousands, std::string& out) {
    std::string_view s = engine::Trim(cell);
    bool negative = false;
    bool signSeen = false;
    // Takes at most one sign, from the front or the back, so "5-" becomes "-5". In "-5-" the
    // second sign stays in the text and fails the final check.
    auto takeSign = [&](bool leading) {
        if (signSeen || s.empty()) return;
        const char c = leading ? s.front() : s.back();
        if (c != '+' && c != '-') return;
        negative = c == '-';
        signSeen = true;
        if (leading)
            s.remove_prefix(1);
        else
            s.remove_suffix(1);
        s = engine::Trim(s);
    };
    // The currency sign may stand on either side of the sign, so it is tried both before and after
    // it, here and again at the end of the text.
    if (StripPrefix(s, kCurrency)) s = engine::Trim(s);
    takeSign(true);
    if (StripPrefix(s, kCurrency)) s = engine::Trim(s);
    if (!s.empty() && s.front() == '(') {
        // Parentheses mean a negative number: "(12)" becomes "-12". They count as the sign, so
        // "-(12)" is refused, and a lone "(" fails here before both ends are cut off.
        if (signSeen || s.back() != ')') return false;
        s.remove_prefix(1);
        s.remove_suffix(1);
        s = engine::Trim(s);
        negative = true;
        signSeen = true;
    }
    if (StripSuffix(s, kCurrency)) s = engine::Trim(s);
    takeSign(false);
    if (StripSuffix(s, kCurrency)) s = engine::Trim(s);
    if (s.empty()) return false;

    out.clear();
    if (negative) out += '-';
    std::size_t i = 0;
    std::size_t digits = 0;
    // Thousands separators must split the integer digits into groups of three.
    long sinceSeparator = -1;
    while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) ||
                            (allowThousands && s[i] == ',' && digits > 0))) {
        if (s[i] == ',') {
            // The first group may have any length, but each later one needs three digits:
            // "1,234,567" passes and "1,23,456" fails at its second comma.
            if (sinceSeparator >= 0 && sinceSeparator != 3) return false;
            sinceSeparator = 0;
        } else {
            out += s[i];
            ++digits;
            if (sinceSeparator >= 0) ++sinceSeparator;
        }
        ++i;
    }
    // The last group has no comma after it, so it is checked here; this is what refuses "1,23".
    if (sinceSeparator >= 0 && sinceSeparator != 3) return false;
    if (i < s.size() && s[i] == '.') {
        out += '.';
        ++i;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            out += s[i++];
            ++digits;
        }
    }
    // The digits on both sides of the point count together, so ".5" and "5." pass and a lone "."
    // does not.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        out += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) out += s[i++];
        std::size_t expDigits = 0;
        while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
            out += s[i++];
            ++expDigits;
        }
        if (expDigits == 0) return false;
    }
    // Anything left over, as in "12abc", makes the cell no number.
    return i == s.size();
}

bool ParseDouble(std::string_view cell, bool allowThousands, double& value) {
    std::string normal;
    if (!Normalize(cell, allowThousands, normal)) return false;
    char* end = nullptr;
    value = std::strtod(normal.c_str(), &end);
    // The whole text must be used up, and a number too large for a double, such as 1e999, comes
    // out infinite and is refused.
    return end == normal.c_str() + normal.size() && std::isfinite(value);
}

}  // namespace

RemoteData::RemoteData() : self_(std::make_shared<RemoteData*>(this)) {}

// A running request may hold the handle at this moment; the null tells it that the table is gone.
RemoteData::~RemoteData() {
    *self_ = nullptr;
}

void RemoteData::Log(std::string_view message) const {
    engine::Debug::Log(name + ": " + std::string(message));
}

void RemoteData::LogWarning(std::string_view message) const {
    engine::Debug::LogWarning(name + ": " + std::string(message));
}

void RemoteData::Init() {
    if (IsReady) return;
    // Auto is the one behaviour that downloads here; the others are ready at once with the rows
    // they have.
    if (fetchBehaviour == FetchBehaviour::Auto) {
        Log("Auto-fetching");
        FetchData();
    } else {
        Log("No auto-fetching");
        MarkReady(false);
    }
}

void RemoteData::MarkReady(bool withFetching) {
    if (IsReady) return;
    // The flag is set before the listeners run, so they see a ready table and a nested call does
    // not announce it twice. A later download of a ready table replaces its data without a new
    // event.
    IsReady = true;
    OnDataReady.Invoke(withFetching);
}

std::optional<std::string> RemoteData::ResolveUrl(std::string_view url) {
    const std::string_view trimmed = engine::Trim(url);
    const std::size_t scheme = trimmed.find("://");
    if (scheme == std::string_view::npos) return "https://" + std::string(trimmed);
    const std::string lower = engine::ToLower(trimmed.substr(0, scheme));
    if (lower != "https" && lower != "http") return std::nullopt;
    return std::string(trimmed);
}

std::optional<std::string> RemoteData::RequestUrl() {
    const std::string url = DataURL();
    if (engine::IsBlank(url)) {
        LogWarning("Data URL is empty");
        MarkReady(false);
        return std::nullopt;
    }
    std::optional<std::string> resolved = ResolveUrl(url);
    if (!resolved) {
        LogWarning("Data URL is not an http or https address");
        MarkReady(false);
    }
    return resolved;
}

void RemoteData::FetchData() {
    // The checks of the address run at once, so a table without one is ready before this returns.
    const std::optional<std::string> url = RequestUrl();
    if (!url) return;
    if (!CoroutineBehaviour::Run(FetchDataRoutine())) {
        LogWarning("Request data error: no routine runner");
        MarkReady(false);
    }
}

engine::Routine RemoteData::FetchDataRoutine() {
    // A table may be destroyed while its request runs: from then on only the weak handle is touched.
    const std::weak_ptr<RemoteData*> weak = self_;
    const std::optional<std::string> url = RequestUrl();
    if (!url) co_return;
    auto request = engine::WebRequest::Get(*url);
    // Zero or a negative timeout falls back to 5.
    request->timeout = timeout > 0 ? timeout : 5;
    Log("Requesting data...");
    request->SendWebRequest();
    // The routine's frame keeps the request; the condition holds a plain pointer (see WaitUntil).
    engine::WebRequest* pending = request.get();
    co_await engine::WaitUntil([pending] { return pending->isDone(); });
    const auto alive = weak.lock();
    // Both checks are needed: the handle may have expired, or still exist with its pointer already
    // cleared.
    if (!alive || *alive == nullptr) co_return;
    const bool ok = !request->isNetworkError() && !request->isHttpError();
    (*alive)->Completed(ok, request->responseCode(), request->error(), request->text());
}

void RemoteData::Completed(bool ok, long status, const std::string& error, const std::string& body) {
    if (!ok) {
        // A failure without error text is described by its status, for example "HTTP 404".
        LogWarning("Request data error: " + (error.empty() ? "HTTP " + std::to_string(status) : error));
        MarkReady(false);
        return;
    }
    // Checked before OnData, so a body over the limit leaves the current rows untouched.
    if (body.size() > kMaxBodyBytes) {
        LogWarning("Request data error: body of " + std::to_string(body.size()) + " bytes is over the limit");
        MarkReady(false);
        return;
    }
    Log("Response accepted");
    // The body itself stays out of the log: it is outside text of any size.
    Log("text = " + std::to_string(body.size()) + " bytes");
    // The rows must be in place before MarkReady, whose listeners may read them at once.
    OnData(body);
    Log("Data is ready");
    MarkReady(true);
}

// Reads an integer in any accepted form without going through floating point. For "1.50e1" the
// digits are 150 and the exponent is 1 - 2 = -1; dropping one zero gives 15. A cell that really
// holds -1 looks the same as an unreadable one.
int RemoteData::TryGetInt(std::string_view cell) {
    std::string normal;
    if (!Normalize(cell, true, normal)) return -1;
    // Exact decimal check: an integer value within 32 bits, whatever the exponent.
    bool negative = false;
    std::string_view s = normal;
    if (!s.empty() && s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    const std::size_t ePos = s.find('e');
    long exponent = 0;
    if (ePos != std::string_view::npos) {
        const std::string expText(s.substr(ePos + 1));
        if (expText.size() > 6) {
            // Huge exponents: only zero mantissas survive, handled below by the digit check.
            exponent = (expText.front() == '-') ? -1000000 : 1000000;
        } else {
            exponent = std::strtol(expText.c_str(), nullptr, 10);
        }
        s = s.substr(0, ePos);
    }
    std::string digits;
    long pointShift = 0;
    bool afterPoint = false;
    for (char c : s) {
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        digits += c;
        if (afterPoint) --pointShift;
    }
    exponent += pointShift;
    // value = digits * 10^exponent
    const std::size_t firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) return 0;
    digits.erase(0, firstNonZero);
    // Each step divides by ten, which is exact only while the last digit is zero; "1.5" stops here
    // with -1.
    while (exponent < 0) {
        if (digits.back() != '0') return -1;  // a non-zero fraction
        digits.pop_back();
        ++exponent;
        if (digits.empty()) return 0;
    }
    // At most ten digits get through, so the 64-bit value cannot overflow. "5e9" passes this test
    // and is refused by the 32-bit check below.
    if (static_cast<long>(digits.size()) + exponent > 10) return -1;
    int64_t value = 0;
    for (char c : digits) value = value * 10 + (c - '0');
    for (long e = 0; e < exponent; ++e) value *= 10;
    if (negative) value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return -1;
    return static_cast<int>(value);
}

double RemoteData::TryGetDouble(std::string_view cell) {
    std::string replaced(cell);
    // A comma is a decimal point here, so "1,5" is 1.5 and "1,500" is also 1.5, whereas TryGetInt
    // reads the latter as 1500. "1,234,567" ends up with two points and gives -1.
    for (char& c : replaced)
        if (c == ',') c = '.';
    double value = 0.0;
    return ParseDouble(replaced, false, value) ? value : -1.0;
}

float RemoteData::TryGetFloat(std::string_view cell) {
    const double value = TryGetDouble(cell);
    // Checked before narrowing, because a larger double does not fit in a float.
    if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) return -1.0f;
    return static_cast<float>(value);
}

bool RemoteData::TryGetBool(std::string_view cell) {
    // Only a cell that reads as zero is false; unreadable text gives -1 and so counts as true.
    return TryGetInt(cell) != 0;
}

std::optional<Data::MessageType> RemoteData::TryGetMessageType(std::string_view cell) {
    static constexpr std::string_view kNames[] = {"Info",        "MoneyEffect",     "ItemEffect",
                                                  "MakerEffect", "DelivererEffect", "SalerEffect"};
    // The position in kNames becomes the enum value, so the names must keep the order of
    // MessageType. The match is exact, without trimming or ignoring case.
    for (int i = 0; i < 6; ++i)
        if (cell == kNames[i]) return static_cast<Data::MessageType>(i);
    return std::nullopt;
}

}  // namespace Kestrova::Helpers::Utils
