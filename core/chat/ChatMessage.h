#pragma once

#include <string>

namespace Data {

// The kind of a viewer's message: an ordinary phrase, a friendly comment or a rude one.
enum class TypeMessageSense : int { None = 0, Good = 1, Bad = 2 };

}  // namespace Data

// One viewer message. It holds text keys, not texts, so a shown line re-localizes after a language change.
class ChatMessage {
  public:
    ChatMessage() = default;
    ChatMessage(int id, std::string icon, int userNameIndex, std::string messageKey,
                Data::TypeMessageSense sense);

    int id = 0;
    std::string icon;
    int userNameIndex = 1;
    std::string messageKey;
    Data::TypeMessageSense sense = Data::TypeMessageSense::None;
    bool isResponded = false;

    std::string GetLocalizedMessage() const;
    std::string GetFormattedMessage() const { return GetLocalizedMessage(); }
    // The localized "nickname_" + the viewer's number.
    std::string GetLocalizedName() const;
    std::string GetFormattedUserName() const;
    int GetUserNameIndex() const { return userNameIndex; }
    Data::TypeMessageSense GetSense() const { return sense; }
    bool IsResponded() const { return isResponded; }
    void SetResponded() { isResponded = true; }
};
