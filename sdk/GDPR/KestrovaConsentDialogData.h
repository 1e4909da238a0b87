#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Kestrova {

// How far the player has answered the consent questions (AgeAnswered is never reached).
enum class AskState : int32_t {
    Unknown = 0,
    PolicyAccepted = 1,
    PersonalizationAnswered = 2,
    AgeAnswered = 3
};

// The consent record the whole SDK reads, stored as JSON under "KestrovaConsentDialogData".
struct KestrovaConsentDialogData {
    enum AskState AskState = AskState::Unknown;
    bool ShowPersonalized = false;
    bool UnderLaw = true;
    int32_t UserAge = 0;
    std::string Country;

    KestrovaConsentDialogData() = default;
    // From the native SDK's stored answer: 0 or less never asked, 1 allowed, above 1 refused.
    explicit KestrovaConsentDialogData(int allowPersonalization);

    // One object with the five members in field order.
    [[nodiscard]] std::string ToJson() const;
    // None when the text is not a JSON object; missing members keep their defaults, members of the wrong
    // type or an unknown ask state make the record unusable.
    static std::optional<KestrovaConsentDialogData> FromJson(const std::string& text);
};

}  // namespace Kestrova
