/*
 * Tests the stream chat from message plan to drawn line. ChatController picks a phrase for its
 * current topic, puts it into ChatMessageContainer, whose NewMessageEvent the tests record, and
 * shows it on a UIChatElement taken from a fixed pool. Time is moved by Run, or a message is
 * forced with AddNewMessage. History, pool and topics each have a limit that must hold however
 * long the chat runs. Many of the events are static, so handlers have to be removed when a test or
 * a scene ends.
 */
#include "core/chat/ChatController.h"

#include <gtest/gtest.h>

#include "ui/popups/BasePopup.h"
#include "ui/popups/NewEquipmentPopup.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "core/StreamsTestEnvironment.h"
#include "core/chat/ChatMessageContainer.h"
#include "core/chat/UIChatElement.h"
#include "core/chat/UIEmojiController.h"
#include "data/config/Constants.h"
#include "data/localization/Localizator.h"
#include "engine/ParticleSystem.h"

namespace {

using Data::TypeChatState;
using Data::TypeMessageSense;
using Kestrova::Localization::Localizator;

// A plan is a list of senses stored as plain integers, so the sense is cast before counting.
int CountOf(const std::vector<int>& plan, TypeMessageSense sense) {
    return static_cast<int>(std::count(plan.begin(), plan.end(), static_cast<int>(sense)));
}

ChatMessage Message(int id, TypeMessageSense sense = TypeMessageSense::None) {
    return ChatMessage(id, "", 1, "chat_1", sense);
}

TEST(ChatMessageContainer, HoldsAtMostEightyMessagesAndRatedOnesLeaveTheCounts) {
    ChatMessageCollectibleList list(80);
    std::vector<int> changes;
    const auto token =
        ChatMessageCollectibleList::ListChangedEvent.Add([&](int count) { changes.push_back(count); });
    // Ids run from 0 to 80 and the odd ones are Good, which makes 40 rated messages. Id 0, the one
    // dropped, is unrated, so the count stays 40.
    for (int i = 0; i < 81; ++i)
        list.AddMessage(Message(i, i % 2 ? TypeMessageSense::Good : TypeMessageSense::None));
    EXPECT_EQ(list.GetCount(), 80);
    EXPECT_EQ(list.GetMessage(0)->id, 1) << "the 81st drops the oldest";
    EXPECT_EQ(list.GetMessage(79)->id, 80);
    EXPECT_EQ(list.GetMessage(80), nullptr);
    // The event passes the number of rated messages still unanswered, not the length of the list,
    // which is 80 here.
    EXPECT_EQ(changes.back(), 40);
    EXPECT_EQ(list.GetNotRespondedMessageCount(), 40);
    // GetMessage gives access to the stored message itself, so marking it here lowers the list's
    // own count.
    list.GetMessage(0)->SetResponded();
    EXPECT_EQ(list.GetNotRespondedMessageCount(), 39);
    // The handler writes into a local vector, so it must leave the static event before the test
    // returns.
    ChatMessageCollectibleList::ListChangedEvent.Remove(token);

    ChatMessageContainer container;
    container.Init();
    container.AddMessage(Message(1, TypeMessageSense::Bad));
    container.AddMessage(Message(2, TypeMessageSense::Good));
    container.AddMessage(Message(3));
    // Marks id 1. Id 2 is then both the first and the last to answer, because id 3 has no sense
    // and is passed over in either direction.
    container.GetFirstNotRespondedMessage()->SetResponded();
    EXPECT_EQ(container.GetFirstNotRespondedMessage()->id, 2);
    EXPECT_EQ(container.GetLastNotRespondedMessage()->id, 2);
    container.GetLastNotRespondedMessage()->SetResponded();
    EXPECT_EQ(container.GetFirstNotRespondedMessage(), nullptr);
}

class ChatControllerTest : public StreamsTestEnvironment {
  protected:
    // Messages the chat posts, with their keys.
    void TearDown() override {
        // Token 0 means that Record was not called, so there is no handler to remove.
        if (recordToken != 0) ChatMessageContainer::NewMessageEvent.Remove(recordToken);
        StreamsTestEnvironment::TearDown();
    }
    // Call it before Build so that the first message is caught too. The container is looked up
    // only when an event arrives, so it need not exist yet. The key is read from the end of the
    // list, which relies on a message being stored before its event is raised.
    void Record() {
        recordToken = ChatMessageContainer::NewMessageEvent.Add([this](TypeMessageSense sense) {
            const auto& list = ChatMessageContainer::instance->MessageList();
            posted.push_back({list.GetLastMessageKey(), sense});
        });
    }
    struct Posted {
        std::string key;
        TypeMessageSense sense;
    };
    std::vector<Posted> posted;
    engine::Event<TypeMessageSense>::Token recordToken = 0;
};

TEST_F(ChatControllerTest, APlanOfTenHoldsTheTablesShareOfRudeAndFriendlyCommentsClampedToTenSlots) {
    // The shipped tables ask for 20 % rude and 30 % friendly comments.
    ASSERT_EQ(Data::Constants::BadCommentAppearPercent(), 20);
    ASSERT_EQ(Data::Constants::GoodCommentAppearPercent(), 30);
    for (int draw = 0; draw < 20; ++draw) {
        // Ten slots at 20 and 30 percent give 2 rude, 3 friendly and 5 plain messages. The draw is
        // repeated because the shares must be exact in each plan, not only on average.
        const std::vector<int> plan = ChatController::NewSenseList();
        ASSERT_EQ(plan.size(), 10u);
        EXPECT_EQ(CountOf(plan, TypeMessageSense::Bad), 2);
        EXPECT_EQ(CountOf(plan, TypeMessageSense::Good), 3);
    }
    for (int draw = 0; draw < 20; ++draw) {
        // The rating game has no use for plain comments: the rude share stays at 2 and the other 8
        // slots are friendly.
        const std::vector<int> plan = CommentRatePanel::NewSenseList();
        EXPECT_EQ(CountOf(plan, TypeMessageSense::Bad), 2);
        EXPECT_EQ(CountOf(plan, TypeMessageSense::Good), 8);
    }
}

TEST_F(ChatControllerTest, TheFirstMessageComesTwoSecondsAfterTheFirstStartAndARestartDoesNotWaitAgain) {
    Record();
    Build();
    ASSERT_TRUE(chat->IsActive());
    Run(1.9);
    EXPECT_TRUE(posted.empty());
    Run(0.2);
    ASSERT_EQ(posted.size(), 1u);
    chat->StopChat();
    Run(10.0);
    EXPECT_EQ(posted.size(), 1u) << "a stopped chat posts nothing";
    chat->StartChat();
    // The delay depends on the level, so it is read from the same tables and not written as a
    // number.
    const float delay = Data::Constants::GetMessageDelay(Progress()->Level());
    Run(delay + 0.1);
    EXPECT_EQ(posted.size(), 2u) << "the rest of the delay, without the 2-s wait";
}

TEST_F(ChatControllerTest, ATopicLastsTwoMessagesThenThePhrasesAreGeneralAgain) {
    Record();
    Build();
    // Lets the opening message pass first, so that it does not use up one of the topic's two
    // messages.
    Run(2.1);
    NewEquipmentPopup::NewEquipmentEvent.Invoke(Data::EquipmentType::Microphone, 1);
    EXPECT_EQ(chat->state(), TypeChatState::NewEquipmentMic);
    chat->AddNewMessage();
    EXPECT_EQ(chat->state(), TypeChatState::NewEquipmentMic);
    chat->AddNewMessage();
    EXPECT_EQ(chat->state(), TypeChatState::None);
    // The two messages just added are the last two recorded. Only plain ones must carry the
    // topic's key, since rated ones take their phrases from elsewhere. rfind with position 0 tests
    // for a prefix.
    for (std::size_t i = posted.size() - 2; i < posted.size(); ++i) {
        if (posted[i].sense == TypeMessageSense::None) {
            EXPECT_EQ(posted[i].key.rfind("chat_equipment_microphone_", 0), 0u) << posted[i].key;
        }
    }

    const std::map<int, TypeChatState> locations{{1, TypeChatState::NewLocation_1},
                                                 {7, TypeChatState::NewLocation_7}};
    for (auto [index, topic] : locations) {
        chat->FirstTimeOnLocationHandler(index);
        EXPECT_EQ(chat->state(), topic);
    }
    // The topic is cleared first, since otherwise the one left by location 7 would hide that index
    // 0 sets none.
    chat->state(TypeChatState::None);
    chat->FirstTimeOnLocationHandler(0);
    EXPECT_EQ(chat->state(), TypeChatState::None);
    BasePopup::OnPopupClosedManuallyEvent.Invoke(PopupType::Donate);
    EXPECT_EQ(chat->state(), TypeChatState::GetDonation);
    // The donation topic has not run out yet, so this also shows that a new topic replaces a
    // running one.
    StreamerEventController::OnStartEvent.Invoke();
    EXPECT_EQ(chat->state(), TypeChatState::StreamEvent);
}

TEST_F(ChatControllerTest, LinesComeFromAFixedPoolAndTheHistoryStaysBoundedAtTheFastestPace) {
    Record();
    Build();
    const int lines = chat->LineCount();
    // Ten minutes bring more than 150 messages, well over the 80 that the history keeps, so both
    // the history and the lines have to be reused many times.
    Run(600.0);
    EXPECT_GT(posted.size(), 150u);
    EXPECT_EQ(chat->LineCount(), lines);
    EXPECT_LE(static_cast<int>(chat->MovingElements().size()), lines);
    EXPECT_EQ(ChatMessageContainer::instance->MessageList().GetCount(), 80);
    EXPECT_FALSE(Logged(engine::LogType::Error, "pool.Count < 1"));
}

TEST_F(ChatControllerTest, ATinyPoolReusesTheOldestLineInsteadOfStalling) {
    Record();
    auto* object = engine::GameObject::Create("TinyChat");
    auto* tiny = object->AddComponent<ChatController>();
    // The size must be set before Init, which builds the pool from it.
    tiny->poolSize = 1;
    tiny->Init();
    tiny->StartChat();
    Run(2.1);
    for (int i = 0; i < 5; ++i) tiny->AddNewMessage();
    // One message from the start of the chat and five forced ones: all six are posted although a
    // single line has to show them in turn.
    EXPECT_EQ(posted.size(), 6u);
    EXPECT_EQ(tiny->LineCount(), 1);
    EXPECT_EQ(tiny->MovingElements().size(), 1u);
    tiny->Destroy();
}

TEST_F(ChatControllerTest, ALineGoesBackToThePoolWhenItsThirdClimbEnds) {
    Build();
    Run(2.4);  // the first message has come and climbed; the next is seconds away
    chat->AddNewMessage();
    // The newest line is the last in the list of moving ones, and its climb has only just begun.
    UIChatElement* line = chat->MovingElements().back();
    EXPECT_EQ(line->movingCount(), 0);
    // Every new message pushes the lines up by one climb. The message that brought this line
    // starts its first, and the two added in this loop start the second and third.
    for (int climb = 1; climb <= 2; ++climb) {
        Run(0.3);
        EXPECT_EQ(line->movingCount(), climb);
        EXPECT_TRUE(line->gameObject()->activeSelf());
        chat->AddNewMessage();
    }
    Run(0.3);
    // The counter is back at 0 because the line was reset for its next use. It must also be out of
    // the moving list, or it would be moved while waiting in the pool.
    EXPECT_EQ(line->movingCount(), 0);
    EXPECT_FALSE(line->gameObject()->activeSelf());
    EXPECT_EQ(std::count(chat->MovingElements().begin(), chat->MovingElements().end(), line), 0);
}

TEST_F(ChatControllerTest, AColouredLineWritesItsSensesColourAsCapitalHexWithItsAlpha) {
    Build();
    Progress()->AddLevel(Data::Constants::RateGameStartLevel());
    // The chat keeps the answer to whether lines are coloured, so it has to be told to look again
    // after the level has changed.
    chat->RefreshIsColored();
    auto* line = engine::GameObject::Create("Line")->AddComponent<UIChatElement>();
    engine::Runtime::Step(1.0 / 60.0);
    struct Case {
        const char* key;
        TypeMessageSense sense;
        const char* colour;
    };
    const Case cases[] = {
        {"chat_good_1", TypeMessageSense::Good, "#38BF4DFF"},
        {"chat_bad_1", TypeMessageSense::Bad, "#E63838FF"},
        {"chat_good_1", TypeMessageSense::None, "#000000FF"},
    };
    for (const Case& c : cases) {
        line->RefreshMessage("", 2, c.key, c.sense);
        // The search starts at the end of the name, so the name's own colour cannot match. The
        // eight digits are red, green, blue and alpha, and FF is fully opaque.
        EXPECT_NE(line->LabelText().find(std::string("</b></color> <color=") + c.colour + ">"),
                  std::string::npos)
            << c.key << ": " << line->LabelText();
    }
}

TEST_F(ChatControllerTest, AShownLineIsColouredOnlyOnceTheRatingGameIsAvailableAndRelocalizesUntilDestroyed) {
    Build();
    auto* object = engine::GameObject::Create("Line");
    auto* line = object->AddComponent<UIChatElement>();
    engine::Runtime::Step(1.0 / 60.0);
    line->RefreshMessage("", 2, "chat_good_1", TypeMessageSense::Good);
    const std::string name = Localizator::localized("nickname_2");
    // The rating game is not available yet, so even a Good message is written in black.
    EXPECT_EQ(line->LabelText(), "<color=#711AE0><b>" + name + "</b></color> <color=#000000FF>" +
                                     Localizator::localized("chat_good_1") + "</color>");
    Progress()->AddLevel(Data::Constants::RateGameStartLevel());
    chat->RefreshIsColored();
    // A line already on show keeps its text until it is written again.
    line->UpdateText();
    EXPECT_EQ(line->LabelText().find("#000000FF"), std::string::npos);

    // Other lines may listen to the language event as well, so the count is compared with the one
    // before and not with zero.
    const std::size_t handlers = Localizator::OnLanguageChanged.Count();
    engine::Destroy(object);
    // The destroyed object is gone after the next frame step, so the handler count is read only
    // then.
    engine::Runtime::Step(1.0 / 60.0);
    EXPECT_EQ(Localizator::OnLanguageChanged.Count(), handlers - 1)
        << "a destroyed line leaves the language event";
}

TEST_F(ChatControllerTest, HandlersOnStaticEventsLeaveWithTheScene) {
    // Record is not used here, because its handler would itself keep NewMessageEvent from being
    // empty.
    Build();
    TearDownScene();
    EXPECT_TRUE(StreamerEventController::OnStartEvent.Empty());
    EXPECT_TRUE(CommentRateController::OnActivateEvent.Empty());
    EXPECT_TRUE(ChatMessageContainer::NewMessageEvent.Empty());
    EXPECT_TRUE(Metronome::HalfTactPassedEvent.Empty());
    EXPECT_TRUE(UIController::OnConferenceEvent.Empty());
    EXPECT_EQ(ChatController::instance, nullptr);
}

TEST(UIEmojiController, EmittersAreNeverDrawnBeyondTheSetAndTheRateStaysWithinItsBounds) {
    auto* object = engine::GameObject::Create("Emoji");
    auto* emoji = object->AddComponent<UIEmojiController>();
    emoji->ChangeSmile();  // no emitters at all
    auto* one =
        engine::GameObject::Create("Smile", object->transform())->AddComponent<engine::ParticleSystem>();
    emoji->positiveEmojiParticles = {one};
    // Asks for two emitters where only one exists, so the draw must stop at the size of the set.
    emoji->activeEmojiCount = 2;
    emoji->ChangeSmile();
    EXPECT_TRUE(one->isPlaying());

    emoji->customRate = {5.0f, 12.0f};
    emoji->increaseRate = 4.0f;
    // Ten taps of 4 would add 40, far above the upper bound of 12, so the rate must be cut off
    // there.
    for (int i = 0; i < 10; ++i) emoji->OnClickHandler();
    EXPECT_FLOAT_EQ(emoji->currentEmissionRate, 12.0f);
    engine::Runtime::Run(30.0, 1.0 / 60.0);
    // Without taps the rate sinks back towards 5. After 30 seconds it must be within one percent,
    // below 5.05, and never under the bound.
    EXPECT_LT(emoji->currentEmissionRate, 5.0f * 1.01f);
    EXPECT_GE(emoji->currentEmissionRate, 5.0f);

    emoji->NegativeAnswerHandler();
    EXPECT_EQ(emoji->CurrentEmojiType(), Data::EmojiType::negative);
    emoji->OnClickHandler();
    EXPECT_EQ(emoji->CurrentEmojiType(), Data::EmojiType::positive) << "a tap ends the negative mood";
    emoji->SetBlock(true);
    EXPECT_FALSE(emoji->IsCycleRunning());
    emoji->SetBlock(false);
    EXPECT_FALSE(emoji->IsBlocked());
    EXPECT_TRUE(emoji->IsCycleRunning());
    // This test has no fixture to clear the scene, so it removes its object itself and runs a
    // frame to complete that.
    engine::Destroy(object);
    engine::Runtime::Step(1.0 / 60.0);
}

}  // namespace
