/*
 * Converts the consent record from a native answer code and to and from its JSON text. FromJson
 * starts from the defaults and overwrites only the members it finds, rejecting the whole text on a
 * bad type, so a caller gets either a usable record or none.
 */
#include "sdk/GDPR/KestrovaConsentDialogData.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace Kestrova {

// For example, 1 gives answered and personalised, 2 gives answered and not personalised, and 0
// leaves the state Unknown.
KestrovaConsentDialogData::KestrovaConsentDialogData(int allowPersonalization) {
    if (allowPersonalization > 0) {
        AskState = AskState::PersonalizationAnswered;
        ShowPersonalized = allowPersonalization == 1;
    }
}

std::string KestrovaConsentDialogData::ToJson() const {
    // The ordered variant keeps insertion order; plain nlohmann::json would sort the keys.
    nlohmann::ordered_json j;
    j["AskState"] = static_cast<int32_t>(AskState);
    j["ShowPersonalized"] = ShowPersonalized;
    j["UnderLaw"] = UnderLaw;
    j["UserAge"] = UserAge;
    j["Country"] = Country;
    return j.dump();
}

std::optional<KestrovaConsentDialogData> KestrovaConsentDialogData::FromJson(const std::string& text) {
    // With exceptions off, malformed text yields a discarded value, which fails the object check
    // below like any non-object.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    KestrovaConsentDialogData d;
    if (const auto it = j.find("AskState"); it != j.end()) {
        if (!it->is_number_integer()) return std::nullopt;
        // Read as 64 bits so the range check sees the full number: 4294967296 is refused instead
        // of being cut down to 0.
        const auto v = it->get<int64_t>();
        if (v < 0 || v > 3) return std::nullopt;
        // The member AskState hides the type of the same name here, hence the enum keyword.
        d.AskState = static_cast<enum AskState>(v);
    }
    if (const auto it = j.find("ShowPersonalized"); it != j.end()) {
        if (!it->is_boolean()) return std::nullopt;
        d.ShowPersonalized = it->get<bool>();
    }
    if (const auto it = j.find("UnderLaw"); it != j.end()) {
        if (!it->is_boolean()) return std::nullopt;
        d.UnderLaw = it->get<bool>();
    }
    if (const auto it = j.find("UserAge"); it != j.end()) {
        if (!it->is_number_integer()) return std::nullopt;
        // An age out of range is pulled in rather than refused: -5 becomes 0 and 250 becomes 200.
        d.UserAge = static_cast<int32_t>(std::clamp<int64_t>(it->get<int64_t>(), 0, 200));
    }
    if (const auto it = j.find("Country"); it != j.end()) {
        // A null country is accepted and leaves the string empty.
        if (it->is_string()) {
            d.Country = it->get<std::string>();
        } else if (!it->is_null()) {
            return std::nullopt;
        }
    }
    return d;
}

}  // namespace Kestrova
