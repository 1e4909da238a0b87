#pragma once

#include <optional>
#include <vector>

#include "core/chat/ChatMessage.h"
#include "engine/Event.h"

// The chat's history: at most maxCount messages, oldest first. Full, a new message pushes out the oldest, so
// the history never grows however long the chat runs.
class ChatMessageCollectibleList {
  public:
    // Raised after every add with the number of friendly and rude messages held.
    static inline engine::Event<int> ListChangedEvent;

    explicit ChatMessageCollectibleList(int maxCount);

    void AddMessage(ChatMessage message);
    int GetCount() const { return static_cast<int>(messages.size()); }
    int MaxCount() const { return maxCount; }
    // The message at index (0 = oldest); null outside the list.
    const ChatMessage* GetMessage(int index) const;
    ChatMessage* GetMessage(int index);
    // Fields of the newest message; neutral values when the list is empty.
    std::string GetLastIcon() const;
    int GetLastUserNameIndex() const;
    std::string GetLastMessageKey() const;
    Data::TypeMessageSense GetLastSense() const;
    // Friendly or rude messages not yet rated.
    int GetSenseMessageCount() const { return GetNotRespondedMessageCount(); }
    int GetNotRespondedMessageCount() const;

  private:
    int maxCount = 0;
    std::vector<ChatMessage> messages;
};

// The one chat history of the process: made by the first chat that needs it and kept across scene loads
// (never saved).
class ChatMessageContainer {
  public:
    static inline engine::Event<> OnContainerInited;
    // Raised with the sense of every message added (the rating game counts them).
    static inline engine::Event<Data::TypeMessageSense> NewMessageEvent;
    static ChatMessageContainer* instance;

    ChatMessageContainer();
    ~ChatMessageContainer();
    ChatMessageContainer(const ChatMessageContainer&) = delete;
    ChatMessageContainer& operator=(const ChatMessageContainer&) = delete;

    // The process's container, made on first use.
    static ChatMessageContainer& GetOrCreate();

    bool IsInited() const { return isInited; }
    void Init();
    void AddMessage(ChatMessage message);
    ChatMessageCollectibleList& MessageList() { return messageList; }
    const ChatMessageCollectibleList& MessageList() const { return messageList; }
    // The oldest, or the newest, friendly or rude message not yet rated; null when there is none.
    ChatMessage* GetFirstNotRespondedMessage();
    ChatMessage* GetLastNotRespondedMessage();

    int messageListMaxCount = 80;

  private:
    bool isInited = false;
    ChatMessageCollectibleList messageList;
};
