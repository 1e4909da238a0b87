/*
 * Turns game events into expressions on a face made of separate parts. FaceEmotionsTest picks the
 * emotions, from its event handlers and from a looping background routine, and FaceGroupController
 * writes them as bools to the animator of its part while currentEmotion records the result. The
 * two sources are kept apart by the block on each part: background requests stop at it, while
 * Force opens it, sets the emotion and closes it again. A forced expression therefore lasts until
 * another one is forced or a handler unblocks the part. Activate starts the parts first, then the
 * subscriptions, then the routine.
 */
#include "core/character/FaceEmotions.h"

#include <algorithm>

#include "core/MainController.h"
#include "core/chat/CommentRateController.h"
#include "core/stream/StreamerEventController.h"
#include "core/character/Character.h"
#include "core/character/CharacterController.h"
#include "core/character/SexController.h"
#include "data/config/Constants.h"
#include "engine/Random.h"
#include "ui/UIController.h"
#include "ui/popups/ConferencePopups.h"

namespace {

// Indexes the table by the enum value without a range check, so the order of the table must follow
// TypeFaceEmotion: smile, for example, reads entry 2.
const char* Parameter(TypeFaceEmotion emo) {
    return Data::Constants::AnimatorEmotionParameter[static_cast<std::size_t>(emo)];
}

// Compared with the raw number that UIController::PopupActive passes, so both must stay in step
// with the popup numbering used there.
constexpr int32_t kConferenceQuestionPopup = 18;
constexpr int32_t kConferenceRewardPopup = 12;

// Counts as no stream while there is no UIController, so the handlers below then take their
// off-stream path.
bool StreamRunning() {
    return UIController::instance != nullptr && UIController::instance->isStreamActive;
}

}  // namespace

// ---- one face part ----

bool FaceGroupController::IsIgnored(TypeFaceEmotion emo) const {
    // Asked by ordinary and forced requests alike: an ignored emotion changes neither the animator
    // nor currentEmotion.
    return std::find(ignoreEmotions.begin(), ignoreEmotions.end(), emo) != ignoreEmotions.end();
}

// Clears the old and the new bool before setting one, so at most the requested emotion stays on.
// From smile, a request for blink gives smile off, blink on and currentEmotion blink. From smile,
// a second request for smile ends with the bool off and currentEmotion calm.
void FaceGroupController::Apply(TypeFaceEmotion emo) {
    const TypeFaceEmotion previous = currentEmotion;
    if (animator) {
        animator->SetBool(Parameter(previous), false);
        animator->SetBool(Parameter(emo), false);
    }
    currentEmotion = TypeFaceEmotion::calm;
    if (emo != previous) {
        currentEmotion = emo;
        if (animator) animator->SetBool(Parameter(emo), true);
    }
}

void FaceGroupController::SetEmotion(TypeFaceEmotion emo) {
    if (isBlocked || IsIgnored(emo)) return;
    Apply(emo);
}

// Passes a closed block without opening it, so later ordinary requests are still refused.
void FaceGroupController::ForceSetEmotion(TypeFaceEmotion emo) {
    if (IsIgnored(emo)) return;
    Apply(emo);
}

// The first holder wins: a part that is already blocked keeps its expression. An ignored emotion
// still closes the block, over whatever the part shows.
void FaceGroupController::SetBlockWithEmotion(TypeFaceEmotion emo) {
    if (isBlocked) return;
    SetEmotion(emo);
    isBlocked = true;
}

void FaceGroupController::ForceSetBlockWithEmotion(TypeFaceEmotion emo) {
    // SetEmotion returns at once on a blocked part, so the block has to be open during the call
    // and is closed again after it.
    isBlocked = false;
    SetEmotion(emo);
    isBlocked = true;
}

void FaceGroupController::UnblockWithEmotion(TypeFaceEmotion emo) {
    isBlocked = false;
    SetEmotion(emo);
}

void FaceGroupController::Init() {
    emotionsStateBehaviours.clear();
    if (animator) emotionsStateBehaviours = animator->GetBehaviours<EmotionsStateBehaviour>();
}

// The handlers of an earlier activation are taken off first; otherwise each behaviour would report
// one blink several times.
void FaceGroupController::Activate() {
    // The behaviours belong to the animator's current controller; collect them afresh each time.
    if (isSubscribed) Deactivate();
    Init();
    for (EmotionsStateBehaviour* b : emotionsStateBehaviours)
        b->OnStateEnterEvent.Add(this, &FaceGroupController::OnStateEnterHandler);
    isSubscribed = true;
    currentEmotion = TypeFaceEmotion::calm;
}

// Reached from Activate, from the face driver and from OnDestroy, so a call without a subscription
// has to do nothing.
void FaceGroupController::Deactivate() {
    if (!isSubscribed) return;
    // The behaviours die with the animator's controller; only the live ones are left.
    if (animator) {
        for (EmotionsStateBehaviour* b : animator->GetBehaviours<EmotionsStateBehaviour>())
            b->OnStateEnterEvent.RemoveAll(this);
    }
    emotionsStateBehaviours.clear();
    isSubscribed = false;
}

// Drops the bool once the blink state is entered, so the state machine does not blink again by
// itself. Resetting currentEmotion matters as well: with blink still current, the next request for
// it would count as a repeat and switch it off. If the part has moved on to another emotion in the
// meantime, that one is left alone.
void FaceGroupController::OnStateEnterHandler(TypeFaceEmotion emo) {
    if (emo != TypeFaceEmotion::blink || currentEmotion != TypeFaceEmotion::blink) return;
    if (animator) animator->SetBool(Parameter(TypeFaceEmotion::blink), false);
    currentEmotion = TypeFaceEmotion::calm;
}

// ---- the face driver ----

Character* FaceEmotionsTest::character() const {
    // Gives the figure of the saved sex, and null as long as SexController has not set its
    // instance.
    return SexController::instance != nullptr ? SexController::instance->Character() : nullptr;
}

// The first part of the group wins. A face may lack a part, so callers check for null.
FaceGroupController* FaceEmotionsTest::Group(TypeFaceGroup group) const {
    for (const auto& g : faceGroupControllers) {
        if (g && g->FaceGroup() == group) return g.get();
    }
    return nullptr;
}

void FaceEmotionsTest::Activate() {
    for (const auto& g : faceGroupControllers) {
        if (g) g->Activate();
    }
    Subscribe();
    if (background_) StopRoutine(background_);
    background_ = StartRoutine(BackgroundRoutine());
}

void FaceEmotionsTest::Deactivate() {
    for (const auto& g : faceGroupControllers) {
        if (g) g->Deactivate();
    }
    Unsubscribe();
    if (background_) StopRoutine(background_);
    background_ = {};
}

// The flag keeps a second Activate, as when SexController refreshes the same figure, from adding
// every handler twice.
void FaceEmotionsTest::Subscribe() {
    if (isSubscribed) return;
    isSubscribed = true;
    StreamerEventController::OnStreamEventChangedEvent.Add(this,
                                                           &FaceEmotionsTest::OnStreamEventChangedHandler);
    CharacterController::OnStartBoringEvent.Add(this, &FaceEmotionsTest::OnStartBoringHandler);
    CharacterController::OnEndBoringEvent.Add(this, &FaceEmotionsTest::OnEndBoringHandler);
    CharacterController::OnChangeEmotionsEvent.Add(this, &FaceEmotionsTest::OnChangeEmotionsHandler);
    subscribedCharacter_ = character();
    if (Character* c = subscribedCharacter_) {
        using G = TypeFaceGroup;
        using E = TypeFaceEmotion;
        // Each of these events forces only the parts it names; here the eyes keep what they show
        // and may go on blinking.
        Hold(c->CalmEyebrowsMouthEvent, [this] { Force({G::eyebrows, G::mouth}, E::calm); });
        Hold(c->WtfEyebrowsMouthEvent, [this] { Force({G::eyebrows, G::mouth}, E::wtf); });
        Hold(c->AngryEyebrowsCalmMouthEvent, [this] {
            Force({G::eyebrows}, E::angry);
            Force({G::mouth}, E::calm);
        });
        Hold(c->SleepEyesCalmEyebrowsMouthEvent, [this] {
            Force({G::eyebrows}, E::calm);
            Force({G::eyes}, E::sleep);
            Force({G::mouth}, E::calm);
        });
        Hold(c->CalmEyesEyebrowsMouthEvent, [this] { Force({G::eyebrows, G::eyes, G::mouth}, E::calm); });
        Hold(c->WtfEyebrowsEyesMouthEvent, [this] { Force({G::eyebrows, G::eyes, G::mouth}, E::wtf); });
        Hold(c->WtfEyebrowsCalmMouthEvent, [this] {
            Force({G::eyebrows}, E::wtf);
            Force({G::mouth}, E::calm);
        });
        Hold(c->BlinkEyesEvent, [this] { Force({G::eyes}, E::blink); });
        Hold(c->AngryEyebrowsSmileMouthEvent, [this] {
            Force({G::eyebrows}, E::angry);
            Force({G::mouth}, E::smile);
        });
        Hold(c->WtfEyebrowsSurpriseMouthEvent, [this] {
            Force({G::eyebrows}, E::wtf);
            Force({G::mouth}, E::surprise);
        });
        c->TalkingChangedEvent.Add(this, &FaceEmotionsTest::TalkingChangedHandler);
    }
    ConferenceQuestionPopup::OnConferenceReactionEvent.Add(this,
                                                           &FaceEmotionsTest::ConferenceReactionHandler);
    ConferenceQuestionPopup::OnNewQuestionAppearEvent.Add(this, &FaceEmotionsTest::NewQuestionHandler);
    UIController::PopupActive.Add(this, &FaceEmotionsTest::PopupActiveHandler);
    CommentRateController::OnActivateEvent.Add(this, &FaceEmotionsTest::RateGameActivateHandler);
    MainController::PreloadSceneEvent.Add(this, &FaceEmotionsTest::PreloadSceneHandler);
}

void FaceEmotionsTest::Unsubscribe() {
    if (!isSubscribed) return;
    isSubscribed = false;
    StreamerEventController::OnStreamEventChangedEvent.RemoveAll(this);
    CharacterController::OnStartBoringEvent.RemoveAll(this);
    CharacterController::OnEndBoringEvent.RemoveAll(this);
    CharacterController::OnChangeEmotionsEvent.RemoveAll(this);
    if (Character* c = subscribedCharacter_; c != nullptr && c == character()) {
        for (const auto& [event, token] : faceTokens_) event->Remove(token);
        c->TalkingChangedEvent.RemoveAll(this);
    }
    faceTokens_.clear();
    subscribedCharacter_ = nullptr;
    ConferenceQuestionPopup::OnConferenceReactionEvent.RemoveAll(this);
    ConferenceQuestionPopup::OnNewQuestionAppearEvent.RemoveAll(this);
    UIController::PopupActive.RemoveAll(this);
    CommentRateController::OnActivateEvent.RemoveAll(this);
    MainController::PreloadSceneEvent.RemoveAll(this);
}

// A closure cannot be compared with another one, so the token from Add is stored beside its event
// for the later removal. The event must outlive its entry in faceTokens_.
void FaceEmotionsTest::Hold(engine::Event<>& event, std::function<void()> handler) {
    faceTokens_.emplace_back(&event, event.Add(std::move(handler)));
}

void FaceEmotionsTest::Force(std::initializer_list<TypeFaceGroup> groups, TypeFaceEmotion emo) {
    for (TypeFaceGroup g : groups) {
        if (FaceGroupController* part = Group(g)) part->ForceSetBlockWithEmotion(emo);
    }
}

// Silent on the whole face while a conference question is being answered. Otherwise each part
// decides for itself: with the mouth held in talk, eyes and eyebrows still follow the request.
void FaceEmotionsTest::RequestOnAll(TypeFaceEmotion emo) {
    if (isAnswering) return;
    for (const auto& g : faceGroupControllers) {
        if (g) g->SetEmotion(emo);
    }
}

// One round is a blink, a second's wait, perhaps a face held for a moment, then calm and another
// wait. The loop has no exit of its own; Deactivate ends it through background_.
engine::Routine FaceEmotionsTest::BackgroundRoutine() {
    co_await engine::WaitForSeconds(static_cast<float>(engine::Random::Range(1, 2)));
    for (;;) {
        RequestOnAll(TypeFaceEmotion::blink);
        co_await engine::WaitForSeconds(1.0f);
        if (engine::Random::Range(0, 1) == 0) {
            // The bounds are smile (2) and talk (8), so calm, blink and sleep are not drawn here.
            RequestOnAll(static_cast<TypeFaceEmotion>(engine::Random::Range(2, 8)));
            co_await engine::WaitForSeconds(static_cast<float>(engine::Random::Range(1, 2)));
        }
        RequestOnAll(TypeFaceEmotion::calm);
        co_await engine::WaitForSeconds(static_cast<float>(engine::Random::Range(1, 2)));
    }
}

// Serves the talking event of the figure too, so the end of either one opens the mouth's block and
// calms it.
void FaceEmotionsTest::OnStreamEventChangedHandler(bool active) {
    FaceGroupController* mouth = Group(TypeFaceGroup::mouth);
    if (mouth == nullptr) return;
    if (active) {
        mouth->ForceSetBlockWithEmotion(TypeFaceEmotion::talk);
    } else {
        mouth->UnblockWithEmotion(TypeFaceEmotion::calm);
    }
}

// Uses the polite block, so a part already held by a forced expression keeps it. The eyes stay out
// of it and remain free to blink or to be put to sleep by the figure's own event.
void FaceEmotionsTest::OnStartBoringHandler(int state) {
    if (state == static_cast<int>(TypeBoring::StretchArms)) return;
    for (TypeFaceGroup g : {TypeFaceGroup::eyebrows, TypeFaceGroup::mouth}) {
        if (FaceGroupController* part = Group(g)) part->SetBlockWithEmotion(TypeFaceEmotion::calm);
    }
}

void FaceEmotionsTest::OnEndBoringHandler() {
    // During a stream the mouth may be held in talk, and unblocking here would silence it.
    if (StreamRunning()) return;
    for (TypeFaceGroup g : {TypeFaceGroup::eyebrows, TypeFaceGroup::eyes, TypeFaceGroup::mouth}) {
        if (FaceGroupController* part = Group(g)) part->UnblockWithEmotion(TypeFaceEmotion::calm);
    }
}

void FaceEmotionsTest::OnChangeEmotionsHandler(TypeFaceEmotion emotion) {
    Force({TypeFaceGroup::eyebrows, TypeFaceGroup::eyes, TypeFaceGroup::mouth}, emotion);
}

// isAnswering stops the background requests before the parts are set. The mouth talks, the eyes
// are released, and the eyebrows follow the person: 0 gives laugh, 1 calm, any other value angry.
void FaceEmotionsTest::OnConferenceReactionHandler(int personType) {
    isAnswering = true;
    Force({TypeFaceGroup::mouth}, TypeFaceEmotion::talk);
    if (FaceGroupController* eyes = Group(TypeFaceGroup::eyes))
        eyes->UnblockWithEmotion(TypeFaceEmotion::calm);
    const TypeFaceEmotion brows = personType == 0   ? TypeFaceEmotion::laugh
                                  : personType == 1 ? TypeFaceEmotion::calm
                                                    : TypeFaceEmotion::angry;
    Force({TypeFaceGroup::eyebrows}, brows);
}

// The common way back to a free face: all parts are unblocked before isAnswering lets the
// background requests through again.
void FaceEmotionsTest::NewQuestionHandler() {
    for (TypeFaceGroup g : {TypeFaceGroup::mouth, TypeFaceGroup::eyebrows, TypeFaceGroup::eyes}) {
        if (FaceGroupController* part = Group(g)) part->UnblockWithEmotion(TypeFaceEmotion::calm);
    }
    isAnswering = false;
}

// An opening question popup resets the face for the next answer. A closing reward popup matters
// only during a stream, where the mouth has to take up talking again.
void FaceEmotionsTest::PopupActiveHandler(int32_t popupType, bool active) {
    if (popupType == kConferenceQuestionPopup && active) NewQuestionHandler();
    if (popupType == kConferenceRewardPopup && !active && StreamRunning())
        Force({TypeFaceGroup::mouth}, TypeFaceEmotion::talk);
}

// The game interrupts the talking of a stream: its start frees the face, its end forces the mouth
// back to talk. Without a stream there is nothing to interrupt.
void FaceEmotionsTest::RateGameActivateHandler(bool active) {
    if (!StreamRunning()) return;
    if (active) {
        NewQuestionHandler();
    } else {
        Force({TypeFaceGroup::mouth}, TypeFaceEmotion::talk);
    }
}
