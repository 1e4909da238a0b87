#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace Kestrova {

// The consent dialog's messages, indexed as the translations are.
enum class MessageCode {
    ConsentNotice = 0,
    IfYouWantToSee = 1,
    CheckOut = 2,
    Allow = 3,
    Deny = 4,
    TapToDeny = 5,
    PrivacyPolicy = 6,
    PleaseRead = 7,
    Accept = 8,
    TermsOfService = 9,
};

// Puts the device language's translation of one message into the text on its object each time it is
// enabled; for a language without translations the text authored on the template stays.
class KestrovaConsentSimpleLocalizer : public engine::Component {
  public:
    MessageCode id = MessageCode::ConsentNotice;
    bool Uppercase = false;

    void OnEnable() override;

    // The translation, from "Settings/KestrovaConsentLocalization" (language name -> ten texts).
    static std::optional<std::string> Translate(const std::string& language, MessageCode code);
    // The English texts the templates carry.
    static std::string English(MessageCode code);

  private:
    using Table = std::map<std::string, std::vector<std::string>>;
    // Language name -> the ten texts in message order, read once.
    static const Table& localizations();
};

}  // namespace Kestrova
