/*
 * Runs a chat that scrolls by itself while it is started. A routine posts a message each time its
 * delay has passed; the message is stored in the container, shown on a line from a fixed pool, and
 * pushes the lines above it up until they go back to the pool. A shuffled plan of ten slots
 * decides which messages are rude, kind or neutral, and game events set the topic that neutral
 * ones speak about for a limited number of messages. Starting and stopping go through one active
 * flag and are confirmed half a second later.
 */
#include "core/chat/ChatController.h"

#include <algorithm>
#include <array>
#include <limits>

#include "core/Initializer.h"
#include "core/MainController.h"
#include "core/chat/CommentRateController.h"
#include "core/stream/StreamerEventController.h"
#include "data/config/Constants.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "progression/UILocationElement.h"
#include "core/character/SexController.h"
#include "ui/UIController.h"
#include "ui/popups/BasePopup.h"
#include "ui/popups/NewEquipmentPopup.h"
#include "ui/popups/NewVisualPopup.h"
#include "ui/popups/ViewerOfferPopup.h"

using Data::Constants;
using Data::TypeChatState;
using Data::TypeMessageSense;

namespace Data {

// The enum's number is the index into the table, so the strings must stand in the enum's order. A
// new state needs its name at the same place, and the array size raised with it.
const char* ToString(TypeChatState state) {
    static constexpr std::array<const char*, 34> names{"None",
                                                       "StartSession",
                                                       "NewEquipmentMouse",
                                                       "NewEquipmentHeadphones",
                                                       "NewEquipmentKeyboard",
                                                       "NewEquipmentChair",
                                                       "NewEquipmentMic",
                                                       "NewEquipmentWebcam",
                                                       "NewEquipmentMonitor",
                                                       "NewEquipmentPC",
                                                       "NewVisualTShirt",
                                                       "NewVisualHair",
                                                       "NewVisualBeard",
                                                       "NewVisualGlass",
                                                       "NewVisualNeck",
                                                       "NewVisualHands",
                                                       "NewImprovement",
                                                       "NewLocation_1",
                                                       "NewLocation_2",
                                                       "NewLocation_3",
                                                       "NewLocation_4",
                                                       "NewLocation_5",
                                                       "NewLocation_6",
                                                       "NewLocation_7",
                                                       "ChangeLocation",
                                                       "GetConference",
                                                       "GetDonation",
                                                       "GetQuestion",
                                                       "GetSubscriber",
                                                       "GetSponsor",
                                                       "StreamEvent",
                                                       "NewVisualMakeup",
                                                       "NewVisualPants",
                                                       "NewVisualShoes"};
    const int i = static_cast<int>(state);
    // The range is checked before the cast to an unsigned index: -1 or 34 gives "Unknown" instead
    // of a read outside the table.
    return i >= 0 && i < static_cast<int>(names.size()) ? names[static_cast<std::size_t>(i)] : "Unknown";
}

}  // namespace Data

namespace {

// A missing delay row reads 0; without a floor the chat would post on every physics step.
constexpr float kMinimumMessageDelay = 0.5f;
// Each slot of the plan stands for ten percent of the messages, so a chance of 30 percent fills 3
// slots.
constexpr int kPlanSlots = 10;
// Space between two lines of the chat.
constexpr float kLineGap = 4.0f;

}  // namespace

// Without loaded progress the answer is false. A prestige index of 2 or more is enough on its own;
// at 1 or below the level has to reach the start level.
bool ChatController::isRateGameAvailable() const {
    auto* progress = PlayerData::ProgressWrapper();
    return progress != nullptr &&
           (progress->PrestigeIndex() > 1 || progress->Level() >= Constants::RateGameStartLevel());
}

// ---- life cycle ----

void ChatController::Init() {
    BaseController::Init();
    instance = this;
    RefreshIsColored();
    // The lambda captures nothing and looks up the instance at each call, so lines that outlive
    // this controller get false rather than a dangling pointer.
    UIChatElement::isColoredSource = [] { return instance != nullptr && instance->IsColored(); };
    allLines.clear();
    // Empty references in the scene's pool are skipped, so allLines holds no null and the later
    // loops need no check.
    for (const auto& ref : pool)
        if (UIChatElement* line = ref.get()) allLines.push_back(line);
    // A scene that names no lines gets its own, under the chat panel or, lacking that, under this
    // object. At least one is made even when poolSize is 0 or negative.
    if (allLines.empty()) {
        engine::Transform* parent = chatPanel.get() ? chatPanel->transform() : gameObject()->transform();
        for (int i = 0; i < std::max(poolSize, 1); ++i) {
            auto* object = engine::GameObject::Create("ChatLine", parent);
            allLines.push_back(object->AddComponent<UIChatElement>());
        }
    }
    // All lines start out free and hidden. From here on a line in use sits in movingElements and
    // an idle one in freeLines, not in both.
    freeLines = allLines;
    for (UIChatElement* line : freeLines) line->gameObject()->SetActive(false);
}

void ChatController::PostInit() {
    // The main screen is on show when a scene starts (its canvas may have started the chat already).
    if (!isActive) StartChat();
}

void ChatController::Subscribe() {
    Initializer::LoadingCompleteEvent.Add(this, &ChatController::OnLoadingCompleteHandler);
    MainController::FirstTimeOnLocationEvent.Add(this, &ChatController::FirstTimeOnLocationHandler);
    MainController::OnLocationLoadedEvent.Add(this, &ChatController::LocationLoadedHandler);
    UILocationElement::OnChangeLocationEvent.Add(this, &ChatController::ChangeLocationHandler);
    StreamerEventController::OnStartEvent.Add(this, &ChatController::StreamEventStartHandler);
    Kestrova::Localization::Localizator::OnLanguageChanged.Add(this, &ChatController::Restack);
    NewEquipmentPopup::NewEquipmentEvent.Add(this, &ChatController::NewEquipmentHandler);
    NewVisualPopup::NewVisualEvent.Add(this, &ChatController::NewVisualHandler);
    BasePopup::OnPopupClosedManuallyEvent.Add(this, &ChatController::OnPopupClosedManuallyHandler);
    SponsorPopup::GetSponsorEvent.Add(this, &ChatController::GetSponsorHandler);
    CommentRateController::OnActivateEvent.Add(this, &ChatController::OnRateGameActivateHandler);
    UIController::OnDressingRoomActiveEvent.Add(this, &ChatController::OnDressingRoomActivateHandler);
    UIController::OnConferenceEvent.Add(this, &ChatController::OnConferenceHandler);
    // The progress object subscribed to is remembered, because UnSubscribe has to compare it with
    // the one that is live by then.
    subscribedProgress = PlayerData::ProgressWrapper();
    if (subscribedProgress != nullptr) {
        subscribedProgress->NewLevelEvent.Add(this, &ChatController::RefreshIsColored);
        subscribedProgress->Improvements().NewImprovementEvent.Add(this,
                                                                   &ChatController::NewImprovementHandler);
    }
}

void ChatController::UnSubscribe() {
    Initializer::LoadingCompleteEvent.Remove(this, &ChatController::OnLoadingCompleteHandler);
    MainController::FirstTimeOnLocationEvent.Remove(this, &ChatController::FirstTimeOnLocationHandler);
    MainController::OnLocationLoadedEvent.Remove(this, &ChatController::LocationLoadedHandler);
    UILocationElement::OnChangeLocationEvent.Remove(this, &ChatController::ChangeLocationHandler);
    StreamerEventController::OnStartEvent.Remove(this, &ChatController::StreamEventStartHandler);
    Kestrova::Localization::Localizator::OnLanguageChanged.Remove(this, &ChatController::Restack);
    NewEquipmentPopup::NewEquipmentEvent.Remove(this, &ChatController::NewEquipmentHandler);
    NewVisualPopup::NewVisualEvent.Remove(this, &ChatController::NewVisualHandler);
    BasePopup::OnPopupClosedManuallyEvent.Remove(this, &ChatController::OnPopupClosedManuallyHandler);
    SponsorPopup::GetSponsorEvent.Remove(this, &ChatController::GetSponsorHandler);
    CommentRateController::OnActivateEvent.Remove(this, &ChatController::OnRateGameActivateHandler);
    UIController::OnDressingRoomActiveEvent.Remove(this, &ChatController::OnDressingRoomActivateHandler);
    UIController::OnConferenceEvent.Remove(this, &ChatController::OnConferenceHandler);
    // The wrapper is rebuilt by a reload; leave the one subscribed to, and only while it is the live one.
    if (subscribedProgress != nullptr && subscribedProgress == PlayerData::ProgressWrapper()) {
        // Both removals mirror the two Add calls in Subscribe; a handler added there needs its
        // counterpart here.
        subscribedProgress->NewLevelEvent.Remove(this, &ChatController::RefreshIsColored);
        subscribedProgress->Improvements().NewImprovementEvent.Remove(this,
                                                                      &ChatController::NewImprovementHandler);
    }
    // Forgetting the pointer makes a second UnSubscribe skip the progress events.
    subscribedProgress = nullptr;
}

// The flag follows the streamer's activity around the 0.4 mark. Exactly 0.4 meets neither test and
// keeps the last value: 0.5 sets it, a following 0.4 leaves it set, 0.3 clears it.
void ChatController::CustomeUpdate() {
    if (!isActive) return;
    const float activity = Activity();
    if (activity > 0.4f) isActiveTap_ = true;
    if (activity < 0.4f) isActiveTap_ = false;
}

void ChatController::OnDestroyCustom() {
    if (isActive) {
        isActive = false;
        if (routine.isRunning()) StopRoutine(routine);
        if (delayedRepeat.isRunning()) StopRoutine(delayedRepeat);
        if (conferenceRestart.isRunning()) StopRoutine(conferenceRestart);
        routine = {};
    }
    // Only lines on the move can still hold this handler, since ReturnLine and TakeLine take it
    // off the ones they release or reuse.
    for (UIChatElement* line : movingElements)
        line->OnMovingSuccessEvent.Remove(this, &ChatController::OnMovingSuccessHandler);
    // The pointer is cleared only if it is still this object, so a controller that has already
    // registered itself in its Init stays reachable.
    if (instance == this) instance = nullptr;
}

// An animator assigned in the scene wins; otherwise the one of the currently shown sex is asked
// for at each call, so a change of sex is followed. The result may be null.
engine::Animator* ChatController::animator() const {
    if (engine::Animator* set = streamerAnimator.get()) return set;
    return SexController::instance != nullptr ? SexController::instance->CharacterAnimator() : nullptr;
}

// With no animator the streamer counts as idle, which leaves the message delay at its full length.
float ChatController::Activity() {
    engine::Animator* a = animator();
    return a != nullptr ? activity_.Float(*a) : 0.0f;
}

// ---- start and stop ----

void ChatController::StartChat() {
    // A second start is refused with a warning, so callers need not check first, and only one
    // MessageCreator runs.
    if (isActive) {
        engine::Debug::LogWarning("Error: Chat already started");
        return;
    }
    isActive = true;
    // InitElements is what starts the message routine. StopChat ends that routine, so each restart
    // comes through here again.
    if (!routine.isRunning()) InitElements();
    if (engine::GameObject* panel = chatPanel.get()) panel->SetActive(true);
    if (UIEmojiController* e = emoji.get()) {
        e->Init();
        e->StartEmoji();
    }
    // Only the latest request may be confirmed: a check left over from an earlier stop would
    // otherwise turn this start back half a second later.
    if (delayedRepeat.isRunning()) StopRoutine(delayedRepeat);
    delayedRepeat = StartRoutine(Delayed(0.5f, true));
    engine::Debug::LogWarning("Start chat!");
}

// Hides the panel and ends the message routine but leaves the lines, the plan and the topic as
// they are, so a restart goes on from there.
void ChatController::StopChat() {
    if (!isActive) {
        engine::Debug::LogWarning("Error: Chat already stopped");
        return;
    }
    isActive = false;
    if (engine::GameObject* panel = chatPanel.get()) panel->SetActive(false);
    if (routine.isRunning()) StopRoutine(routine);
    routine = {};
    if (delayedRepeat.isRunning()) StopRoutine(delayedRepeat);
    // The same check as in StartChat, with the opposite wish: after half a second the chat must be
    // found stopped.
    delayedRepeat = StartRoutine(Delayed(0.5f, false));
    engine::Debug::LogWarning("Stop chat!");
}

engine::Routine ChatController::Delayed(float seconds, bool start) {
    co_await engine::WaitForSeconds(seconds);
    // The handle is dropped before Confirm, since Confirm may call StartChat or StopChat, and
    // these stop whatever delayedRepeat still refers to. That would be the very routine now
    // running.
    delayedRepeat = {};
    Confirm(start);
}

void ChatController::Confirm(bool start) {
    // Usually the state already is the wanted one and nothing happens; the call below is made only
    // if isActive was changed by something else in between.
    if (isActive == start) return;
    if (start) {
        StartChat();
    } else {
        StopChat();
    }
}

// The delayed start used after a conference. If the chat was started during the wait, StartChat
// only logs its warning.
engine::Routine ChatController::StartChatRoutine() {
    co_await engine::WaitForSeconds(2.0f);
    StartChat();
}

// Changes only what is seen: isActive and the message routine are untouched, so messages keep
// coming behind a hidden panel. The callback is called at once, even when there is no panel.
void ChatController::ChatPanelSetActive(bool active, const std::function<void()>& onComplete) {
    if (engine::GameObject* panel = chatPanel.get()) panel->SetActive(active);
    if (onComplete) onComplete();
}

void ChatController::UISetActive(bool active) {
    if (engine::ui::Canvas* canvas = canvasChat.get()) canvas->gameObject()->SetActive(active);
}

// The result is kept in a field and worked out again only at Init and on a new level, so the lines
// can ask for it cheaply.
void ChatController::RefreshIsColored() {
    isColored = isRateGameAvailable();
}

void ChatController::ReInitContainer() {
    ChatMessageContainer::GetOrCreate().Init();
}

// The rating game takes the place of the chat: the chat stops when it opens and starts again when
// it closes, without the wait a conference has.
void ChatController::OnRateGameActivateHandler(bool active) {
    if (active) {
        StopChat();
    } else {
        StartChat();
    }
}

void ChatController::OnDressingRoomActivateHandler(bool active) {
    OnRateGameActivateHandler(active);
}

void ChatController::OnConferenceHandler(bool active) {
    // A restart still waiting is cancelled first. Without this, a conference opened within 2
    // seconds of the last one closing would have the chat start in the middle of it.
    if (conferenceRestart.isRunning()) StopRoutine(conferenceRestart);
    conferenceRestart = {};
    // The conference takes the main canvas away, and the chat with it; it comes back 2 s after.
    if (active) {
        // The test spares the warning StopChat gives when the chat is already stopped.
        if (isActive) StopChat();
        return;
    }
    conferenceRestart = StartRoutine(StartChatRoutine());
}

// ---- lines ----

void ChatController::InitElements() {
    // Only idle lines are hidden; those that were climbing when the chat stopped keep their place
    // and text.
    for (UIChatElement* line : freeLines) line->gameObject()->SetActive(false);
    ChatMessageContainer::GetOrCreate();
    // The stored messages are drawn once per controller. On a later start the earlier lines are
    // still there, and drawing them again would show them twice.
    if (!isBufferedShown) {
        isBufferedShown = true;
        ShowBufferedMessages();
    }
    routine = StartRoutine(MessageCreator());
}

void ChatController::ShowBufferedMessages() {
    const int count = ChatMessageContainer::GetOrCreate().MessageList().GetCount();
    // At most the last two messages are drawn, older first: 5 stored gives indexes 3 and 4, 1
    // stored gives index 0, none gives no pass at all.
    for (int i = std::max(0, count - 2); i < count; ++i) DrawMessageFast(i);
}

// The line handed out is in neither list until the caller puts it into movingElements. Null comes
// back only when both lists are empty.
UIChatElement* ChatController::TakeLine() {
    if (!freeLines.empty()) {
        UIChatElement* line = freeLines.front();
        freeLines.erase(freeLines.begin());
        return line;
    }
    // Every line is on screen (a small pool, or messages faster than a climb): the oldest, about to leave
    // anyway, carries the new message, so the chat never stalls and never takes a line it does not have.
    if (movingElements.empty()) return nullptr;
    // New lines are added at the back, so the front one is the oldest.
    UIChatElement* line = movingElements.front();
    movingElements.erase(movingElements.begin());
    // The handler comes off here because AddNewMessage adds it again for the new message;
    // otherwise one climb could be reported twice.
    line->OnMovingSuccessEvent.Remove(this, &ChatController::OnMovingSuccessHandler);
    line->Clear();
    return line;
}

// Undoes what AddNewMessage set up: the text, the handler and the place among the moving lines.
void ChatController::ReturnLine(UIChatElement* line) {
    line->Clear();
    line->OnMovingSuccessEvent.Remove(this, &ChatController::OnMovingSuccessHandler);
    movingElements.erase(std::remove(movingElements.begin(), movingElements.end(), line),
                         movingElements.end());
    // The search keeps a line that is returned twice from entering the pool twice, where two
    // messages could later be given the same line.
    if (std::find(freeLines.begin(), freeLines.end(), line) == freeLines.end()) freeLines.push_back(line);
    line->gameObject()->SetActive(false);
}

// Counts of 1 and 2 leave the line on show; from 3 on it goes back to the pool.
void ChatController::OnMovingSuccessHandler(UIChatElement* line, int count) {
    if (count > 2) ReturnLine(line);
}

void ChatController::AddNewMessage() {
    UIChatElement* line = TakeLine();
    if (line == nullptr) {
        engine::Debug::LogError("ChatController ERROR: pool.Count < 1");
        return;
    }
    line->gameObject()->SetActive(true);
    line->OnMovingSuccessEvent.Add(this, &ChatController::OnMovingSuccessHandler);
    line->SetPosition(startPosition);

    // The max keeps the upper bound from falling below the lower one when the table is empty. The
    // same guard is used for the phrase numbers further down.
    const int nickname = engine::Random::Range(1, std::max(1, Constants::NicknameCount()));
    std::string key;
    TypeMessageSense sense = TypeMessageSense::None;
    // The phrase is chosen before CheckCounter runs, so the last message a topic is allowed still
    // speaks about it.
    NextSense(key, sense);
    ChatMessageContainer& container = ChatMessageContainer::GetOrCreate();
    container.AddMessage(
        ChatMessage(messageId++, UIController::GetRandomAvatar(), nickname, std::move(key), sense));
    const ChatMessageCollectibleList& list = container.MessageList();
    // The line is filled from the stored message, so the screen and the container agree.
    line->RefreshMessage(list.GetLastIcon(), list.GetLastUserNameIndex(), list.GetLastMessageKey(),
                         list.GetLastSense());
    CheckCounter();
    // The line joins the list before the loop below, which moves it together with the others, and
    // at the back, where Restack expects the newest.
    movingElements.push_back(line);
    // The new line rises to the bottom row; the lines above make room for its whole height.
    const float step = LineStep(*line);
    for (UIChatElement* moving : movingElements) moving->StartMoving(moving == line ? messageHeight() : step);
}

// Draws a message that is already stored, so nothing is added to the container. An index without a
// message is passed over before a line is taken.
void ChatController::DrawMessageFast(int index) {
    const ChatMessage* message = ChatMessageContainer::GetOrCreate().MessageList().GetMessage(index);
    if (message == nullptr) return;
    UIChatElement* line = TakeLine();
    if (line == nullptr) return;
    line->gameObject()->SetActive(true);
    line->SetPosition(startPosition);
    line->RefreshMessage(message->icon, message->userNameIndex, message->messageKey, message->sense);
    CheckCounter();
    movingElements.push_back(line);
    const float step = LineStep(*line);
    for (UIChatElement* moving : movingElements)
        moving->StartMovingFast(moving == line ? messageHeight() : step);
    // ReturnLine erases from movingElements, which would invalidate a loop over that list, so the
    // loop runs over a copy.
    const std::vector<UIChatElement*> snapshot = movingElements;
    for (UIChatElement* moving : snapshot)
        if (moving->movingCount() > 2) ReturnLine(moving);
}

void ChatController::Restack() {
    // Another language wraps the lines anew: they stand on each other again from the newest up.
    float y = startPosition.y + messageHeight();
    float below = 0.0f;  // the step the line under this one asks for
    for (auto it = movingElements.rbegin(); it != movingElements.rend(); ++it) {
        UIChatElement* line = *it;
        // The text is renewed first, because LineStep measures the height of what the line now
        // holds.
        line->UpdateText();
        y += below;
        below = LineStep(*line);
        if (engine::Transform* t = line->RectTransform()) {
            // A climb still under way would go on writing its own position over the one set here.
            engine::Tweens::Kill(t);
            engine::Vector3 p = t->localPosition();
            p.y = y;
            t->SetLocalPosition(p);
        }
    }
}

float ChatController::LineStep(UIChatElement& line) const {
    // A line of two or three rows pushes the others up by its own height, so no row lies under another.
    const float height = line.FitHeight();
    // With a messageHeight of 40, a text 30 high asks for 34 and gets 40, while one 70 high gets
    // 74.
    return std::max(messageHeight(), height + kLineGap);
}

// Called once per message drawn, whatever its sense, so rude and kind ones use up the topic too.
// With a count of 3 the first two messages leave 2 and 1; the third brings it to 0 and the topic
// back to None.
void ChatController::CheckCounter() {
    if (currentStateMessageCount > 0) --currentStateMessageCount;
    if (currentStateMessageCount == 0 && currentState != TypeChatState::None)
        currentState = TypeChatState::None;
}

engine::Routine ChatController::MessageCreator() {
    // Only the first run waits. If the chat is stopped during these 2 seconds the flag stays false
    // and the next start waits again; later restarts carry on with the time already counted.
    if (!isMessaging) {
        co_await engine::WaitForSeconds(2.0f);
        isMessaging = true;
        // The largest float is above any delay, so the first message comes on the next physics
        // step.
        currentTime = std::numeric_limits<float>::max();
    }
    while (true) {
        co_await engine::WaitForFixedUpdate();
        // Time spent inactive is not counted towards the next message.
        if (!isActive) continue;
        auto* progress = PlayerData::ProgressWrapper();
        // The delay is worked out at every step, so a new level or a burst of activity affects the
        // wait already running: at 1.5 s counted, a delay falling from 2 s to 1 s posts at once.
        float delay =
            std::max(Constants::GetMessageDelay(progress ? progress->Level() : 1), kMinimumMessageDelay);
        // The halving comes after the floor, so an active streamer can bring the delay down to
        // 0.25 s.
        if (Activity() > 0.4f) delay *= 0.5f;
        targetTime_ = delay;
        if (currentTime < delay) {
            currentTime += engine::Time::fixedDeltaTime();
        } else {
            AddNewMessage();
            currentTime = 0.0f;
        }
    }
}

// ---- the plan ----

std::vector<int> ChatController::NewSenseList() {
    // Every slot starts neutral; what the rude and kind messages do not claim stays so.
    std::vector<int> slots(kPlanSlots, static_cast<int>(TypeMessageSense::None));
    // Holds the indexes of slots not yet given out. A drawn index is erased, so no slot is filled
    // twice and the counts come out exact.
    std::vector<int> free;
    for (int i = 0; i < kPlanSlots; ++i) free.push_back(i);
    const auto place = [&](int count, TypeMessageSense sense) {
        for (int i = 0; i < count && !free.empty(); ++i) {
            const int pick = engine::Random::Index(static_cast<int>(free.size()));
            slots[static_cast<std::size_t>(free[static_cast<std::size_t>(pick)])] = static_cast<int>(sense);
            free.erase(free.begin() + pick);
        }
    };
    const int bad = Constants::BadCommentAppearPercent();
    const int good = Constants::GoodCommentAppearPercent();
    // Percentages above 100 in the tables could ask for more than ten slots; rude comments come first.
    const int badSlots = bad > 9 ? std::min(bad / 10, kPlanSlots) : 0;
    // Kind messages get what the rude ones leave. At 70 rude and 50 kind, 7 slots are rude and
    // only 3 kind, with no neutral one left.
    const int goodSlots = good > 9 ? std::min(good / 10, kPlanSlots - badSlots) : 0;
    place(badSlots, TypeMessageSense::Bad);
    place(goodSlots, TypeMessageSense::Good);
    return slots;
}

void ChatController::NextSense(std::string& key, TypeMessageSense& sense) {
    // The plan starts empty, so the first call builds one, and another is drawn after each ten
    // messages. The shares therefore hold within every ten, not just on average.
    if (currentIndex_ >= static_cast<int>(messagesTypes_.size())) {
        messagesTypes_ = NewSenseList();
        currentIndex_ = 0;
    }
    sense = static_cast<TypeMessageSense>(messagesTypes_[static_cast<std::size_t>(currentIndex_++)]);
    switch (sense) {
        case TypeMessageSense::Bad:
            key = Constants::LocKeyBadMessage +
                  std::to_string(engine::Random::Range(1, std::max(1, Constants::BadMessageCount())));
            break;
        case TypeMessageSense::Good:
            key = Constants::LocKeyGoodMessage +
                  std::to_string(engine::Random::Range(1, std::max(1, Constants::GoodMessageCount())));
            break;
        default:
            // Only neutral slots speak about the current topic; rude and kind phrases come from
            // their own lists.
            key = GetPhrase(currentState);
            break;
    }
}

std::string ChatController::GetPhrase(TypeChatState topic) {
    int index = static_cast<int>(topic);
    // A topic outside the key table falls back to row 0, the row of None. The same index picks
    // both the key and its number of phrases, so the two tables must keep one order.
    if (index < 0 || index >= static_cast<int>(Constants::LocKeyChatState.size())) index = 0;
    const int count = Constants::GetChatMessageCountForState(index);
    return Constants::LocKeyChatState[static_cast<std::size_t>(index)] +
           std::to_string(engine::Random::Range(1, std::max(1, count)));
}

// ---- topics ----

void ChatController::SetTopic(TypeChatState topic) {
    // The counter must be renewed with the topic: if it stood at 0, CheckCounter would drop the
    // new topic after a single message.
    currentState = topic;
    ResetCounter();
}

void ChatController::OnLoadingCompleteHandler() {
    SetTopic(TypeChatState::StartSession);
}

void ChatController::NewEquipmentHandler(Data::EquipmentType equipmentType, int level) {
    (void)level;
    const int type = static_cast<int>(equipmentType);
    // Equipment types 0 to 7 map onto the eight states from NewEquipmentMouse on, so 3 becomes
    // state 5, NewEquipmentChair. This relies on both enums keeping the same order. Other types
    // leave the topic alone.
    if (type >= 0 && type <= 7) currentState = static_cast<TypeChatState>(type + 2);
    ResetCounter();
}

void ChatController::NewVisualHandler(Data::VisualType type, int itemId) {
    const int visualType = static_cast<int>(type);
    (void)itemId;
    // Without loaded player info the figure counts as male here, which matters only for type 2.
    const bool female =
        PlayerData::InfoWrapper() != nullptr && PlayerData::InfoWrapper()->Sex() == Data::SexType::Female;
    // The cases are written out because the states are not in one run: makeup, trousers and shoes
    // stand at the end of the enum, after the stream event.
    switch (visualType) {
        case 0:
            currentState = TypeChatState::NewVisualTShirt;
            break;
        case 1:
            currentState = TypeChatState::NewVisualHair;
            break;
        case 2:
            currentState = female ? TypeChatState::NewVisualMakeup : TypeChatState::NewVisualBeard;
            break;
        case 3:
            currentState = TypeChatState::NewVisualGlass;
            break;
        case 4:
            currentState = TypeChatState::NewVisualNeck;
            break;
        case 5:
            currentState = TypeChatState::NewVisualHands;
            break;
        case 6:
            currentState = TypeChatState::NewVisualPants;
            break;
        case 7:
            currentState = TypeChatState::NewVisualShoes;
            break;
        default:
            break;
    }
    ResetCounter();
    engine::Debug::Log(std::string("New state = ") + Data::ToString(currentState));
}

void ChatController::NewImprovementHandler(Data::ImprovementsType type) {
    (void)type;
    SetTopic(TypeChatState::NewImprovement);
}

void ChatController::FirstTimeOnLocationHandler(int index) {
    // Locations 1 to 7 map onto states 17 to 23, so 1 gives NewLocation_1. Any other index keeps
    // the current topic.
    if (index >= 1 && index <= 7) currentState = static_cast<TypeChatState>(index + 16);
    ResetCounter();
}

void ChatController::ChangeLocationHandler(int oldIndex, int newIndex) {
    (void)oldIndex;
    (void)newIndex;
    SetTopic(TypeChatState::ChangeLocation);
}

// Shares its topic with ChangeLocationHandler. Each handler simply overwrites the topic, so when
// several events come with one move, the last to arrive decides.
void ChatController::LocationLoadedHandler(int index) {
    (void)index;
    SetTopic(TypeChatState::ChangeLocation);
}

// Only the four popups listed change the topic; closing another one keeps it, though ResetCounter
// still runs.
void ChatController::OnPopupClosedManuallyHandler(PopupType popupType) {
    switch (popupType) {
        case PopupType::question_money:
            currentState = TypeChatState::GetQuestion;
            break;
        case PopupType::Donate:
            currentState = TypeChatState::GetDonation;
            break;
        case PopupType::Subscriber:
            currentState = TypeChatState::GetSubscriber;
            break;
        case PopupType::ConferenceReward:
            currentState = TypeChatState::GetConference;
            break;
        default:
            break;
    }
    ResetCounter();
}

void ChatController::GetSponsorHandler() {
    SetTopic(TypeChatState::GetSponsor);
}

void ChatController::StreamEventStartHandler() {
    SetTopic(TypeChatState::StreamEvent);
}
