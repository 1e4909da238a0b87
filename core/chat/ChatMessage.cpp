/*
 * Builds a viewer message from its keys and resolves those keys at the moment a getter is called,
 * so no localized text is cached in the object.
 */
#include "core/chat/ChatMessage.h"

#include <utility>

#include "data/config/Constants.h"
#include "data/localization/Localizator.h"

using Kestrova::Localization::Localizator;

ChatMessage::ChatMessage(int id, std::string icon, int userNameIndex, std::string messageKey,
                         Data::TypeMessageSense sense)
    : id(id),
      icon(std::move(icon)),
      userNameIndex(userNameIndex),
      messageKey(std::move(messageKey)),
      sense(sense) {}

std::string ChatMessage::GetLocalizedMessage() const {
    return Localizator::localized(messageKey);
}

std::string ChatMessage::GetLocalizedName() const {
    // An index of 7 looks up NicknameKey followed by "7".
    return Localizator::localized(std::string(Data::Constants::NicknameKey) + std::to_string(userNameIndex));
}

std::string ChatMessage::GetFormattedUserName() const {
    // The trailing space keeps the name apart from text appended after it.
    return "<color=#711AE0><b>" + GetLocalizedName() + "</b></color> ";
}
