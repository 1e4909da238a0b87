#include "engine/Json.h"

namespace engine {

namespace {

// The deepest nesting of arrays and objects outside strings; stops counting once past the limit.
int NestingDepth(std::string_view text, int limit) {
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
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
            --depth;
        }
    }
    return deepest;
}

}  // namespace

std::string WithoutTrailingCommas(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < text.size()) {
                out += text[++i];
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') inString = true;
        if (c == ',') {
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

std::optional<Json> ParseJson(std::string_view text, std::string* error, int maxDepth) {
    const auto fail = [error](std::string message) -> std::optional<Json> {
        if (error != nullptr) *error = std::move(message);
        return std::nullopt;
    };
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
