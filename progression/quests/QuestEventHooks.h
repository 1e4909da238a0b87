#pragma once

#include <memory>

#include "engine/Event.h"
#include "progression/BaseQuestData.h"

// Where quests meet screens that raise their own events: each screen raises its hook here when the thing
// happens (or the scene forwards its own event), and the quest tasks and the quest controller listen.
struct QuestEventHooks {
    // ---- what the challenges count ----
    // A new equipment item (type, level) or clothing item (slot, item id) was announced.
    static inline engine::Event<int, int> NewEquipmentEvent;
    static inline engine::Event<int, int> NewVisualEvent;
    static inline engine::Event<> GetConferenceRewardEvent;
    // A comment rated in the rating game: whether the like or the ban was right; a right answer.
    static inline engine::Event<bool> LikeEvent;
    static inline engine::Event<bool> BanEvent;
    static inline engine::Event<> CorrectEvent;
    static inline engine::Event<> SponsorEvent;
    static inline engine::Event<> QuestionCompleteEvent;
    static inline engine::Event<> DonateEvent;
    static inline engine::Event<> SubscriberEvent;
    // How far the running guest-streamer event has come.
    static inline engine::Event<float> StreamEventProgressEvent;

    // ---- the challenge offer and the quest list ----
    // The controller asks for the offer popup of a drawn challenge.
    static inline engine::Event<std::shared_ptr<BaseQuestData>> OpenChellangeOfferEvent;
    // The rating game or a conference opened (true) or closed: a vote on screen ends.
    static inline engine::Event<bool> RateGameActiveEvent;
    static inline engine::Event<bool> ConferenceActiveEvent;
};
