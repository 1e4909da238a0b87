/*
 * Turns JSON text into Json values in two tiers. ParseJson first runs QuickReader, a
 * recursive-descent reader that reports only success or failure. When that gives up, the text is
 * read again from its start: NestingDepth checks the nesting, then the library parser produces the
 * value or the error message. So a refusal by the quick tier is never final, and it must accept
 * only what the library would read to the same value. WithoutTrailingCommas is a separate text
 * pass that neither tier calls, so a caller that wants to allow such commas runs it before
 * parsing.
 */
#include "engine/Json.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <deque>
#include <iterator>

namespace engine {

namespace {

// The deepest nesting of arrays and objects outside strings; stops counting once past the limit.
int NestingDepth(std::string_view text, int limit) {
    // Brackets are counted without being matched by kind, so "[[1],{}]" gives 2 and malformed text
    // still gets a number. Past the limit the result is limit + 1, which is enough for the
    // caller's comparison.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so the quote in \" does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth > 0 test above keeps stray closers from driving the count negative and
            // hiding later nesting.
            --depth;
        }
    }
    return deepest;
}

// Reads the JSON that data files hold (well formed, numbers in range) straight into values, strictly to the
// standard, in one pass: no token copies and no lookups per byte. Whatever it does not take (any error, a
// byte-order mark, a whole number past 64 bits, a number a double cannot hold) is left to the full parser,
// which then gives the same value or the message it always gave.
class QuickReader {
  public:
    // Keeps only pointers into the text, so the text must outlive the reader. It need not end in a
    // zero byte, which is why reads are checked against end_.
    QuickReader(std::string_view text, int maxDepth)
        : p_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

    // On false, out may hold a partial value and must be discarded. The final comparison refuses
    // anything but whitespace after the value, such as "1 2".
    bool Document(Json& out) {
        SkipSpace();
        if (!Value(out, 0)) return false;
        SkipSpace();
        return p_ == end_;
    }

  private:
    void SkipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    }

    // depth is the number of containers already open around this value. The outermost array or
    // object is therefore depth 1, the same count NestingDepth makes: with maxDepth 2, [[1]]
    // passes and [[[1]]] does not. The recursion through Object and Array is bounded by that
    // limit.
    bool Value(Json& out, int depth) {
        if (p_ == end_) return false;
        switch (*p_) {
            case '{':
                return Object(out, depth + 1);
            case '[':
                return Array(out, depth + 1);
            case '"': {
                std::string text;
                if (!String(text)) return false;
                out = std::move(text);
                return true;
            }
            case 't':
                if (!Word("true", 4)) return false;
                out = true;
                return true;
            case 'f':
                if (!Word("false", 5)) return false;
                out = false;
                return true;
            case 'n':
                if (!Word("null", 4)) return false;
                out = nullptr;
                return true;
            default:
                return Number(out);
        }
    }

    // Returns the emptied room for this depth, adding rooms as needed; depth starts at 1. Siblings
    // at one depth finish one after another, so they can share a room, while a nested container
    // uses the next one. Clearing here also drops what an unfinished container left behind.
    template <typename Room>
    static auto& Scratch(std::deque<Room>& rooms, int depth) {
        while (rooms.size() < static_cast<std::size_t>(depth)) rooms.emplace_back();
        auto& room = rooms[static_cast<std::size_t>(depth) - 1];
        room.clear();
        return room;
    }

    // Does not look at what follows the word: "truex" matches here and is refused by the caller,
    // which finds x where a comma, a closer or the end should be.
    bool Word(const char* word, std::size_t length) {
        if (static_cast<std::size_t>(end_ - p_) < length || std::memcmp(p_, word, length) != 0) return false;
        p_ += length;
        return true;
    }

    bool Object(Json& out, int depth) {
        if (depth > maxDepth_) return false;
        ++p_;
        SkipSpace();
        // Members gathered first so the object is made at its size: its names cannot move once in it. Each
        // depth keeps its gathering room from one object to the next.
        auto& members = Scratch(memberRoom_, depth);
        if (p_ != end_ && *p_ == '}') {
            ++p_;
        } else {
            for (;;) {
                if (p_ == end_ || *p_ != '"') return false;
                std::string name;
                if (!String(name)) return false;
                SkipSpace();
                if (p_ == end_ || *p_ != ':') return false;
                ++p_;
                SkipSpace();
                Json value;
                if (!Value(value, depth)) return false;
                // A repeated name keeps its first place and takes the last value, as the full parser does.
                auto same = std::find_if(members.begin(), members.end(),
                                         [&name](const auto& member) { return member.first == name; });
                // With {"a":1,"b":2,"a":3} the result is a = 3, then b = 2. The search is linear
                // over the members gathered so far.
                if (same != members.end()) {
                    same->second = std::move(value);
                } else {
                    members.emplace_back(std::move(name), std::move(value));
                }
                SkipSpace();
                if (p_ == end_) return false;
                if (*p_ == '}') {
                    ++p_;
                    break;
                }
                if (*p_ != ',') return false;
                ++p_;
                // A name must follow the comma, so {"a":1,} fails at the quote test when the loop
                // restarts.
                SkipSpace();
            }
        }
        out = Json::object();
        auto& object = out.get_ref<Json::object_t&>();
        object.reserve(members.size());
        // This appends with no check for duplicates, so it relies on the loop above having merged
        // repeated names.
        for (auto& [name, value] : members) object.emplace_back(std::move(name), std::move(value));
        members.clear();
        return true;
    }

    bool Array(Json& out, int depth) {
        if (depth > maxDepth_) return false;
        ++p_;
        SkipSpace();
        auto& items = Scratch(itemRoom_, depth);
        if (p_ != end_ && *p_ == ']') {
            ++p_;
        } else {
            for (;;) {
                items.emplace_back();
                // Filling the last item in place is sound because nested arrays gather in deeper
                // rooms, so items cannot grow and move its elements during this call.
                if (!Value(items.back(), depth)) return false;
                SkipSpace();
                if (p_ == end_) return false;
                if (*p_ == ']') {
                    ++p_;
                    break;
                }
                if (*p_ != ',') return false;
                ++p_;
                // After a comma the loop always reads another value, so in [1,] the bracket
                // reaches Number, which refuses it.
                SkipSpace();
            }
        }
        out = Json::array();
        out.get_ref<Json::array_t&>().assign(std::make_move_iterator(items.begin()),
                                             std::make_move_iterator(items.end()));
        items.clear();
        return true;
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?: a whole number is signed when written with a minus and
    // unsigned otherwise, anything else a double.
    bool Number(Json& out) {
        const char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        if (p_ == end_ || !Digit(*p_)) return false;
        // A leading zero ends the whole part: for 01 the number is 0 and the caller then fails on
        // the leftover 1.
        if (*p_++ != '0') {
            while (p_ != end_ && Digit(*p_)) ++p_;
        }
        // The way a number is written decides its type, not its value: 3 is unsigned, -3 signed,
        // and 3.0 and 3e0 are doubles.
        bool whole = true;
        if (p_ != end_ && *p_ == '.') {
            whole = false;
            ++p_;
            if (p_ == end_ || !Digit(*p_)) return false;
            while (p_ != end_ && Digit(*p_)) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            whole = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !Digit(*p_)) return false;
            while (p_ != end_ && Digit(*p_)) ++p_;
        }
        if (whole && negative) {
            std::int64_t value = 0;
            const auto [end, ec] = std::from_chars(start, p_, value);
            if (ec != std::errc() || end != p_) return false;
            out = value;
            return true;
        }
        if (whole) {
            std::uint64_t value = 0;
            const auto [end, ec] = std::from_chars(start, p_, value);
            // A value past the range sets ec: 18446744073709551615 fits, one more does not.
            if (ec != std::errc() || end != p_) return false;
            out = value;
            return true;
        }
        double value = 0;
        const auto [end, ec] = std::from_chars(start, p_, value);
        if (ec != std::errc() || end != p_ || !std::isfinite(value)) return false;
        out = value;
        return true;
    }

    static bool Within(unsigned char c, unsigned char low, unsigned char high) {
        return c >= low && c <= high;
    }

    // One character of well-formed UTF-8 starting at a byte of 0x80 or more, copied as it is.
    bool Utf8() {
        // Only moves p_ past the character; String copies the bytes later as part of its run. The
        // narrower bounds on the second byte refuse overlong forms (after E0 and F0), surrogates
        // (after ED) and code points above 10FFFF (after F4). E2 82 AC, for instance, has length
        // 3. A length of 0 means refused and leaves p_ where it was.
        const auto* u = reinterpret_cast<const unsigned char*>(p_);
        const std::ptrdiff_t left = end_ - p_;
        int length = 0;
        if (Within(u[0], 0xC2, 0xDF)) {
            length = left >= 2 && Within(u[1], 0x80, 0xBF) ? 2 : 0;
        } else if (u[0] == 0xE0 || u[0] == 0xED || Within(u[0], 0xE1, 0xEC) || Within(u[0], 0xEE, 0xEF)) {
            const unsigned char low = u[0] == 0xE0 ? 0xA0 : 0x80;
            const unsigned char high = u[0] == 0xED ? 0x9F : 0xBF;
            length = left >= 3 && Within(u[1], low, high) && Within(u[2], 0x80, 0xBF) ? 3 : 0;
        } else if (Within(u[0], 0xF0, 0xF4)) {
            const unsigned char low = u[0] == 0xF0 ? 0x90 : 0x80;
            const unsigned char high = u[0] == 0xF4 ? 0x8F : 0xBF;
            length =
                left >= 4 && Within(u[1], low, high) && Within(u[2], 0x80, 0xBF) && Within(u[3], 0x80, 0xBF)
                    ? 4
                    : 0;
        }
        p_ += length;
        return length != 0;
    }

    // Takes exactly four hex digits in either case, shifting each in from the right: 00e9 gives
    // 0xE9. On failure p_ may have moved, which is harmless since the whole quick read is then
    // abandoned.
    bool Hex4(unsigned& code) {
        if (end_ - p_ < 4) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *p_++;
            code <<= 4;
            if (Digit(c)) {
                code |= static_cast<unsigned>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                code |= static_cast<unsigned>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                code |= static_cast<unsigned>(c - 'A' + 10);
            } else {
                return false;
            }
        }
        return true;
    }

    // An escape after its backslash; a \u escape of a high surrogate needs its low one next.
    bool Escape(std::string& out) {
        ++p_;
        if (p_ == end_) return false;
        const char c = *p_++;
        switch (c) {
            case '"':
            case '\\':
            case '/':
                out += c;
                return true;
            case 'b':
                out += '\b';
                return true;
            case 'f':
                out += '\f';
                return true;
            case 'n':
                out += '\n';
                return true;
            case 'r':
                out += '\r';
                return true;
            case 't':
                out += '\t';
                return true;
            case 'u':
                break;
            default:
                return false;
        }
        unsigned code = 0;
        if (!Hex4(code)) return false;
        // A low surrogate may come only as the second half of a pair, so one met here stands alone
        // and is refused.
        if (code >= 0xDC00 && code <= 0xDFFF) return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            unsigned low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
            p_ += 2;
            if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        // Encodes the code point as one to four UTF-8 bytes: 0xE9 becomes C3 A9.
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        return true;
    }

    // Expects p_ on the opening quote and leaves it after the closing one. Plain characters are
    // not copied singly: run marks where the uncopied stretch begins, and it is appended whole at
    // an escape or at the closing quote.
    bool String(std::string& out) {
        ++p_;
        const char* run = p_;
        while (p_ != end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out.append(run, p_);
                ++p_;
                return true;
            }
            if (c == '\\') {
                out.append(run, p_);
                if (!Escape(out)) return false;
                // Escape has appended its own character and moved p_ past the sequence, so the
                // next stretch starts here. Without this the raw escape would be copied too.
                run = p_;
            } else if (c < 0x20) {
                // Raw control characters, including line breaks and tabs, must be written as
                // escapes inside strings.
                return false;
            } else if (c >= 0x80) {
                if (!Utf8()) return false;
            } else {
                ++p_;
            }
        }
        return false;
    }

    const char* p_;
    const char* end_;
    int maxDepth_;
    // What objects and arrays gather before they are made, a room per depth (a deque keeps them in place).
    std::deque<std::vector<std::pair<std::string, Json>>> memberRoom_;
    // Separate from memberRoom_ because the element types differ; both are indexed by depth - 1.
    std::deque<Json::array_t> itemRoom_;
};

// Deeper limits than this are left to the full parser, which keeps its own stack.
constexpr int kQuickDepthLimit = 512;

}  // namespace

// Works on characters without checking the JSON, so malformed text passes through for the parser
// to report. "[1, 2,]" becomes "[1, 2]", and whitespace after a dropped comma is kept.
std::string WithoutTrailingCommas(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            out += c;
            // Copies an escaped character together with its backslash, so \" does not end the
            // string and commas later in it stay protected.
            if (c == '\\' && i + 1 < text.size()) {
                out += text[++i];
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') inString = true;
        if (c == ',') {
            // Looks ahead without moving i, so the whitespace is still copied by later turns of
            // the loop.
            std::size_t j = i + 1;
            while (j < text.size() &&
                   (text[j] == ' ' || text[j] == '\t' || text[j] == '\n' || text[j] == '\r'))
                ++j;
            if (j < text.size() && (text[j] == '}' || text[j] == ']')) continue;
        }
        out += c;
    }
    return out;
}

// error may be null. When given, it is cleared on success and set on failure, so a message from an
// earlier call does not linger.
std::optional<Json> ParseJson(std::string_view text, std::string* error, int maxDepth) {
    const auto fail = [error](std::string message) -> std::optional<Json> {
        if (error != nullptr) *error = std::move(message);
        return std::nullopt;
    };
    if (maxDepth <= kQuickDepthLimit) {
        // Local to this attempt, so a partly filled value from a failed quick read is dropped
        // before the full parser starts.
        Json value;
        if (QuickReader(text, maxDepth).Document(value)) {
            if (error != nullptr) error->clear();
            return value;
        }
    }
    // Must come before the full parse, which is given no depth limit of its own. It also supplies
    // the message when the quick reader stopped because of depth.
    if (NestingDepth(text, maxDepth) > maxDepth) {
        return fail("JSON nested deeper than " + std::to_string(maxDepth) + " levels");
    }
    try {
        Json value = Json::parse(text.begin(), text.end());
        if (error != nullptr) error->clear();
        return value;
    } catch (const nlohmann::json::exception& e) {
        return fail(e.what());
    }
}

}  // namespace engine
