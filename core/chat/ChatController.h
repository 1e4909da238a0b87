#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/BaseController.h"
#include "core/KeptAnimatorParameter.h"
#include "core/chat/ChatMessageContainer.h"
#include "core/chat/UIChatElement.h"
#include "core/chat/UIEmojiController.h"
#include "data/save/SaveDataEnums.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"
#include "engine/ui/Canvas.h"
#include "ui/popups/PopupType.h"

namespace PlayerSaveData {
class ProgressDataWrapper;
}

namespace Data {

// The topic of the chat's ordinary phrases; the value indexes Constants::LocKeyChatState.
enum class TypeChatState : int {
    None = 0,
    StartSession,
    NewEquipmentMouse,
    NewEquipmentHeadphones,
    NewEquipmentKeyboard,
    NewEquipmentChair,
    NewEquipmentMic,
    NewEquipmentWebcam,
    NewEquipmentMonitor,
    NewEquipmentPC,
    NewVisualTShirt,
    NewVisualHair,
    NewVisualBeard,
    NewVisualGlass,
    NewVisualNeck,
    NewVisualHands,
    NewImprovement,
    NewLocation_1,
    NewLocation_2,
    NewLocation_3,
    NewLocation_4,
    NewLocation_5,
    NewLocation_6,
    NewLocation_7,
    ChangeLocation,
    GetConference,
    GetDonation,
    GetQuestion,
    GetSubscriber,
    GetSponsor,
    StreamEvent,
    NewVisualMakeup,
    NewVisualPants,
    NewVisualShoes,
};
const char* ToString(TypeChatState state);

}  // namespace Data

// The simulated live chat under the stream: invented viewers post at a pace set by the level (twice as fast
// while the streamer is busy), mostly phrases on the latest happening, a fixed share of each ten friendly or
// rude. Lines come from a fixed pool and go back to it after three climbs; the history is bounded, so the
// chat's memory stays the same however long it runs.
class ChatController : public BaseController {
  public:
    static inline engine::Event<> OnInited;
    static inline ChatController* instance = nullptr;

    // ---- editor fields ----
    engine::Ref<engine::ui::Canvas> canvasChat;
    engine::Ref<engine::GameObject> chatPanel;
    std::vector<engine::Ref<UIChatElement>> pool;
    // Without editor lines, this many are made under the chat panel (fewer than four can starve the chat).
    int poolSize = 6;
    float messageStep = 40.0f;
    engine::Vector3 startPosition{0.0f, 0.0f, 0.0f};
    engine::Ref<UIEmojiController> emoji;
    // The streamer's figure; its float "activity" halves the delay above 0.4. The figures live in the
    // location scene, so without an editor value it is the figure of the saved sex (SexController).
    engine::Ref<engine::Animator> streamerAnimator;
    int stateMessageCount = 2;

    // ---- state a view reads ----
    bool IsActive() const { return isActive; }
    bool IsColored() const { return isColored; }
    bool isActiveTap() const { return isActiveTap_; }
    Data::TypeChatState state() const { return currentState; }
    void state(Data::TypeChatState value) { currentState = value; }
    int CurrentStateMessageCount() const { return currentStateMessageCount; }
    float targetTime() const { return targetTime_; }
    float messageHeight() const { return messageStep; }
    bool isRateGameAvailable() const;
    // The animator of the streamer on show, or null.
    engine::Animator* animator() const;
    const std::vector<UIChatElement*>& MovingElements() const { return movingElements; }
    int PoolCount() const { return static_cast<int>(freeLines.size()); }
    int LineCount() const { return static_cast<int>(allLines.size()); }
    // The ten-slot plan in use and its next slot.
    const std::vector<int>& messagesTypes() const { return messagesTypes_; }
    int currentIndex() const { return currentIndex_; }

    // ---- life cycle ----
    void Init() override;
    void PostInit() override;
    void Subscribe() override;
    void UnSubscribe() override;
    void CustomeUpdate() override;
    void OnDestroyCustom() override;

    void StartChat();
    void StopChat();
    void ChatPanelSetActive(bool active, const std::function<void()>& onComplete = {});
    void UISetActive(bool active);
    void RefreshIsColored();
    void ResetCounter() { currentStateMessageCount = stateMessageCount; }
    void CheckCounter();
    void OnDressingRoomOpenHandler() { StopChat(); }
    void ReInitContainer();

    // ---- topics ----
    void OnLoadingCompleteHandler();
    void NewEquipmentHandler(Data::EquipmentType equipmentType, int level);
    void NewVisualHandler(Data::VisualType visualType, int itemId);
    void NewImprovementHandler(Data::ImprovementsType type);
    void FirstTimeOnLocationHandler(int index);
    void ChangeLocationHandler(int oldIndex, int newIndex);
    void LocationLoadedHandler(int index);
    void OnPopupClosedManuallyHandler(PopupType popupType);
    void GetSponsorHandler();
    void StreamEventStartHandler();
    void SetTopic(Data::TypeChatState topic);

    // ---- who starts and stops ----
    void OnRateGameActivateHandler(bool active);
    void OnDressingRoomActivateHandler(bool active);
    void OnConferenceHandler(bool active);

    // The key of a phrase on a topic: its prefix and a number from 1 to the topic's phrase count.
    static std::string GetPhrase(Data::TypeChatState topic);
    // Draws a ten-slot plan: rude comments in BadCommentAppearPercent / 10 slots, friendly ones in
    // GoodCommentAppearPercent / 10, the two together held to ten slots.
    static std::vector<int> NewSenseList();

    // Adds one message now (as the pace would), for tests and tools.
    void AddNewMessage();

    TAPCAST_FIELDS(ChatController, BaseController, canvasChat, chatPanel, pool, poolSize, messageStep,
                   startPosition, emoji, streamerAnimator, stateMessageCount)

  private:
    // The streamer's activity, read every frame.
    KeptAnimatorParameter activity_{"activity"};
    void InitElements();
    void ShowBufferedMessages();
    void DrawMessageFast(int index);
    engine::Routine MessageCreator();
    engine::Routine Delayed(float seconds, bool start);
    // The delayed repeat of a start or a stop: it only confirms the state its own call set, so it says
    // nothing when it finds that state, and warns only when something else changed it meanwhile.
    void Confirm(bool start);
    engine::Routine StartChatRoutine();
    UIChatElement* TakeLine();
    float LineStep(UIChatElement& line) const;
    void Restack();
    void ReturnLine(UIChatElement* line);
    void OnMovingSuccessHandler(UIChatElement* line, int count);
    void NextSense(std::string& key, Data::TypeMessageSense& sense);
    float Activity();

    std::vector<UIChatElement*> allLines;
    std::vector<UIChatElement*> freeLines;
    std::vector<UIChatElement*> movingElements;
    bool isMessaging = false;
    engine::RoutineHandle routine;
    engine::RoutineHandle delayedRepeat;
    engine::RoutineHandle conferenceRestart;
    bool isActive = false;
    Data::TypeChatState currentState = Data::TypeChatState::None;
    int currentStateMessageCount = 0;
    bool isColored = false;
    int messageId = 0;
    bool isBufferedShown = false;
    bool isActiveTap_ = false;
    float currentTime = 0.0f;
    float targetTime_ = 0.0f;
    std::vector<int> messagesTypes_;
    int currentIndex_ = 0;
    PlayerSaveData::ProgressDataWrapper* subscribedProgress = nullptr;
};
