/*
 * Looks up a consent message by language and position and writes it into the label beside the
 * component. The table is built from a JSON resource on first use and then shared by all
 * instances. Translate reports a gap as no value, and OnEnable then leaves the label alone.
 * Positions in the table, in the English list and in MessageCode must agree.
 */
#include "sdk/GDPR/KestrovaConsentSimpleLocalizer.h"

#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/Text.h"

namespace Kestrova {

namespace {}  // namespace

const KestrovaConsentSimpleLocalizer::Table& KestrovaConsentSimpleLocalizer::localizations() {
    // Built once, on the first call. A missing or malformed resource leaves an empty table for the
    // rest of the process, so each lookup then finds nothing.
    static const Table table = [] {
        Table t;
        const auto text = engine::Resources::LoadText("Settings/KestrovaConsentLocalization");
        if (!text) return t;
        const auto j = nlohmann::json::parse(*text, nullptr, false);
        if (!j.is_object()) {
            engine::Debug::LogError("Settings/KestrovaConsentLocalization is not a JSON object");
            return t;
        }
        for (const auto& [language, texts] : j.items()) {
            // One malformed language is skipped without losing the others.
            if (!texts.is_array()) continue;
            std::vector<std::string> row;
            // A non-string entry becomes an empty text instead of being dropped, so later
            // positions keep their meaning: in ["a", 5, "c"], "c" stays at index 2 and index 1
            // counts as untranslated.
            for (const auto& entry : texts) row.push_back(entry.is_string() ? entry.get<std::string>() : "");
            t[language] = std::move(row);
        }
        return t;
    }();
    return table;
}

namespace {

// Upper-cases ASCII and the Latin-1, Latin Extended-A and Cyrillic letters the translations use; the
// rich-text tags stay as written.
std::string ToUpper(const std::string& s) {
    // Walks the UTF-8 bytes: ASCII and tag contents one byte at a time, two-byte sequences decoded
    // to a code point, shifted and encoded again. Longer sequences fall through to the end of the
    // loop and are copied byte by byte.
    std::string out;
    bool inTag = false;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // Set before the byte is handled and cleared only after '>' is written, so both brackets
        // and all between them are copied unchanged. A '<' that is never closed leaves the rest of
        // the text as it was.
        if (c == '<') inTag = true;
        if (inTag || c < 0x80) {
            out += static_cast<char>(!inTag && c >= 'a' && c <= 'z' ? c - 32 : c);
            if (c == '>') inTag = false;
            ++i;
            continue;
        }
        if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
            // Five bits come from the lead byte and six from the next. For я, D1 8F gives 0x44F,
            // the shift makes it 0x42F, and it is written back as D0 AF, so the lead byte can
            // change too.
            unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            // 0xF7 is the division sign, which sits among the letters but has no upper case.
            if ((cp >= 0xE0 && cp <= 0xFE && cp != 0xF7))
                cp -= 0x20;  // à..þ
            else if (cp >= 0x100 && cp <= 0x17F && (cp % 2 == 1) && cp != 0x131)
                cp -= 1;  // Latin Extended-A pairs
            else if (cp >= 0x430 && cp <= 0x44F)
                cp -= 0x20;  // а..я
            else if (cp >= 0x450 && cp <= 0x45F)
                cp -= 0x50;  // ѐ..џ
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
            i += 2;
            continue;
        }
        out += static_cast<char>(c);
        ++i;
    }
    return out;
}

}  // namespace

std::optional<std::string> KestrovaConsentSimpleLocalizer::Translate(const std::string& language,
                                                                     MessageCode code) {
    const Table& table = localizations();
    const auto it = table.find(language);
    const auto index = static_cast<std::size_t>(code);
    // A row shorter than the message list and an empty text both count as untranslated, so a
    // partly translated language still works for its other messages.
    if (it == table.end() || index >= it->second.size() || it->second[index].empty()) return std::nullopt;
    return it->second[index];
}

std::string KestrovaConsentSimpleLocalizer::English(MessageCode code) {
    // Order must follow MessageCode: Deny is 4 and picks the fifth text. Adjacent literals without
    // a comma between them form one entry.
    static const char* const kEnglish[] = {
        "Consent notice",
        "If you want to see personalised ads in this game, allow our partners to collect data about your "
        "device.",
        "Check out our <color=#3284FF>privacy policy</color> to learn who our ad partners are and what data "
        "they collect.",
        "Allow",
        "Deny",
        "Tap to deny",
        "<color=#3284FF>Privacy policy</color>",
        "Please read and accept",
        "Accept",
        "<color=#3284FF>Terms of service</color>",
    };
    const auto index = static_cast<std::size_t>(code);
    // A code beyond the list gives an empty string instead of reading past the array.
    return index < std::size(kEnglish) ? kEnglish[index] : "";
}

void KestrovaConsentSimpleLocalizer::OnEnable() {
    auto* label = GetComponent<engine::ui::Text>();
    if (!label) return;
    const auto text = Translate(engine::Application::systemLanguage(), id);
    if (!text) return;
    label->SetText(Uppercase ? ToUpper(*text) : *text);
}

}  // namespace Kestrova
