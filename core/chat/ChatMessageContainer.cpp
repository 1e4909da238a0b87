/*
 * Keeps the chat's bounded history and announces each message added to it. A message enters
 * through ChatMessageContainer::AddMessage, which stores it in the list and then raises
 * NewMessageEvent; the list raises ListChangedEvent before that, so handlers of both events find
 * the message already stored. The not-responded queries walk the same list and pass over ordinary
 * phrases, whose sense is None.
 */
#include "core/chat/ChatMessageContainer.h"

#include <memory>
#include <utility>

#include "engine/Debug.h"

using Data::TypeMessageSense;

ChatMessageContainer* ChatMessageContainer::instance = nullptr;

// A limit of zero or less becomes 1; with 0, the first add would erase from an empty vector.
ChatMessageCollectibleList::ChatMessageCollectibleList(int maxCount) : maxCount(maxCount > 0 ? maxCount : 1) {
    // The parameter hides the member here, so this-> is what picks the clamped value.
    messages.reserve(static_cast<std::size_t>(this->maxCount));
}

void ChatMessageCollectibleList::AddMessage(ChatMessage message) {
    const int count = GetCount();
    if (count > maxCount) {
        engine::Debug::LogError("ChatMessageCollectibleList: can't add new message, list over overflow!");
    } else {
        // With 80 of 80 held, the erase leaves 79 and the push makes 80 again. The remaining
        // messages shift down a slot, so a pointer from GetMessage must not be kept across an add.
        if (count == maxCount) messages.erase(messages.begin());
        messages.push_back(std::move(message));
    }
    // Rated messages count here too, unlike in GetNotRespondedMessageCount.
    int senses = 0;
    for (const ChatMessage& m : messages)
        if (m.sense != TypeMessageSense::None) ++senses;
    ListChangedEvent.Invoke(senses);
}

const ChatMessage* ChatMessageCollectibleList::GetMessage(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return &messages[static_cast<std::size_t>(index)];
}

ChatMessage* ChatMessageCollectibleList::GetMessage(int index) {
    if (index < 0 || index >= GetCount()) return nullptr;
    return &messages[static_cast<std::size_t>(index)];
}

std::string ChatMessageCollectibleList::GetLastIcon() const {
    return messages.empty() ? std::string() : messages.back().icon;
}
int ChatMessageCollectibleList::GetLastUserNameIndex() const {
    return messages.empty() ? 1 : messages.back().userNameIndex;
}
std::string ChatMessageCollectibleList::GetLastMessageKey() const {
    return messages.empty() ? std::string() : messages.back().messageKey;
}
TypeMessageSense ChatMessageCollectibleList::GetLastSense() const {
    return messages.empty() ? TypeMessageSense::None : messages.back().sense;
}

int ChatMessageCollectibleList::GetNotRespondedMessageCount() const {
    int count = 0;
    for (const ChatMessage& m : messages)
        if (m.sense != TypeMessageSense::None && !m.isResponded) ++count;
    return count;
}

// messageListMaxCount is declared before messageList, so its default is already set when it sizes
// the list; keep that order.
ChatMessageContainer::ChatMessageContainer() : messageList(messageListMaxCount) {
    instance = this;
}

ChatMessageContainer::~ChatMessageContainer() {
    if (instance == this) instance = nullptr;
}

ChatMessageContainer& ChatMessageContainer::GetOrCreate() {
    // Lives for the process, like the history it holds.
    static std::unique_ptr<ChatMessageContainer> owned;
    if (instance == nullptr) {
        owned = std::make_unique<ChatMessageContainer>();
        owned->Init();
    }
    return *instance;
}

void ChatMessageContainer::Init() {
    // A repeated call stops here, before the list is rebuilt, so the history survives it.
    if (isInited || (instance != nullptr && instance != this)) {
        engine::Debug::Log("ChatMessageContainer will destroy");
        return;
    }
    instance = this;
    isInited = true;
    messageList = ChatMessageCollectibleList(messageListMaxCount);
    OnContainerInited.Invoke();
    engine::Debug::Log("ChatMessageContainer inited");
}

void ChatMessageContainer::AddMessage(ChatMessage message) {
    // Read before the move, which hands the message's contents to the list.
    const TypeMessageSense sense = message.sense;
    messageList.AddMessage(std::move(message));
    NewMessageEvent.Invoke(sense);
}

ChatMessage* ChatMessageContainer::GetFirstNotRespondedMessage() {
    for (int i = 0; i < messageList.GetCount(); ++i) {
        ChatMessage* m = messageList.GetMessage(i);
        if (m->sense != TypeMessageSense::None && !m->isResponded) return m;
    }
    return nullptr;
}

ChatMessage* ChatMessageContainer::GetLastNotRespondedMessage() {
    for (int i = messageList.GetCount() - 1; i >= 0; --i) {
        ChatMessage* m = messageList.GetMessage(i);
        if (m->sense != TypeMessageSense::None && !m->isResponded) return m;
    }
    return nullptr;
}
