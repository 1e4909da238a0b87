/*
 * Draws quest slots and keeps those of the main screen in step with the saved quests.
 * SlotController builds UIQuestSlot objects from the records in QuestStore, then adds or removes
 * them as quest events arrive, while a slot redraws itself when its own record advances.
 * Collecting travels in two hops: the pressed slot raises its OnQuestCompletedEvent, and
 * SlotController destroys that slot before raising the event of the same name on itself. The
 * events are static and shared by all instances, so handlers match by quest id, and OnDestroy
 * drops whatever is still subscribed.
 */
#include "ui/widgets/QuestViews.h"

#include <algorithm>
#include <cmath>

#include "data/config/Constants.h"
#include "data/helpers/Extensions.h"
#include "data/localization/LocalizeTextCulture.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "engine/Format.h"
#include "engine/Instantiate.h"
#include "engine/Object.h"
#include "engine/Tween.h"
#include "progression/quests/QuestBase.h"
#include "progression/quests/QuestController.h"
#include "progression/quests/QuestEventHooks.h"
#include "progression/quests/QuestStore.h"
#include "ui/UIController.h"
#include "ui/popups/BasePopup.h"

namespace {

constexpr float kShowTime = 0.25f;
constexpr float kSlotTime = 0.5f;

// Rounds down, so 9.8 of 10 reads as 9 and a goal does not look met too early.
std::string Number(double value) {
    return Default::Extensions::Formatted(std::floor(value));
}

}  // namespace

std::string QuestTitle(const BaseQuestData& data) {
    std::string text = Kestrova::Localization::Localizator::localized(data.name);
    if (Data::Constants::IsQuestNameWithParameter(data.taskType)) {
        // "{0}" is the target; "{0:question|questions}" the word that goes with it.
        if (auto formatted = engine::FormatComposite(text, {Number(data.targetValue)})) return *formatted;
        // When the composite format yields nothing, only the first plain {0} is filled in, and the
        // rest of the name stays as written.
        const auto at = text.find("{0}");
        if (at != std::string::npos) text.replace(at, 3, Number(data.targetValue));
    }
    return text;
}

std::string QuestProgressText(const BaseQuestData& data) {
    // A target of one step (reaching the next level counts the level bar's share) reads as the share the
    // bar shows: "45%", not "0 / 1" beside a bar nearly half full.
    if (data.targetValue <= 1.0) {
        // A target of zero or less counts as done and reads 100%, which also avoids dividing by
        // zero.
        const double share = data.targetValue > 0 ? data.progressValue / data.targetValue : 1.0;
        return Number(std::clamp(share, 0.0, 1.0) * 100.0) + "%";
    }
    // Progress beyond the target is capped, so 12 of 10 reads "10 / 10".
    return Number(std::min(data.progressValue, data.targetValue)) + " / " + Number(data.targetValue);
}

// ---- one slot ----

void UIQuestSlot::Init(std::shared_ptr<BaseQuestData> record) {
    // Makes the slot active at full size first; SlotController follows Init with Show(false) to
    // play the scale-in.
    Show(true);
    data = std::move(record);
    // Must come before Refresh, which unsubscribes a quest that is already complete. In the other
    // order such a slot would stay subscribed.
    Subscribe();
    Refresh();
    UpdateText();
    if (infoLabel && data) {
        const bool main = data->generalType == QuestGeneralType::Main;
        infoLabel->fontStyle = main ? engine::ui::FontStyle::Bold : engine::ui::FontStyle::Normal;
        infoLabel->color = main ? engine::Color::white() : engine::Color{0, 0, 0, 1};
        // The challenge's black title sits on a light plate, the main quest's white one on a dark plate.
        if (auto* plate = GetComponent<engine::ui::Graphic>())
            plate->color = main ? engine::Color{0.071f, 0.051f, 0.133f, 0.85f}
                                : engine::Color{1.0f, 0.96f, 0.85f, 0.95f};
    }
    if (buttonGetReward)
        buttonGetReward->SetText(Kestrova::Localization::LocalizeTextCulture::ToUpper(
            Kestrova::Localization::Localizator::localized("collect")));
    // The flag keeps a repeated Init from adding the language handler twice.
    if (!isLanguageSubscribed) {
        isLanguageSubscribed = true;
        Kestrova::Localization::Localizator::OnLanguageChanged.Add(this, &UIQuestSlot::UpdateText);
    }
}

// Only the forced path activates the object. The animated one just scales it, so the object has to
// be active already to be seen.
void QuestViewShow(engine::Component& view, bool force) {
    engine::Transform& t = *view.transform();
    if (force) {
        view.gameObject()->SetActive(true);
        t.SetLocalScale({1, 1, 1});
        return;
    }
    // A scale tween still running on this transform would compete with the new one for the same
    // value.
    engine::Tweens::Kill(&t);
    t.SetLocalScale({0, 0, 0});
    engine::Tweens::Scale(t, 1.0f, kShowTime);
}

// After the animated path the object is still active, at zero scale; removing or deactivating it
// is left to the caller.
void QuestViewHide(engine::Component& view, std::function<void()> onComplete, bool force) {
    engine::Transform& t = *view.transform();
    if (force) {
        t.SetLocalScale({0, 0, 0});
        view.gameObject()->SetActive(false);
        return;
    }
    engine::Tweens::Kill(&t);
    t.SetLocalScale({1, 1, 1});
    // The callback is moved into the tween because it runs after this function has returned. It
    // may be empty, as when OnGetButtonClick passes nullptr.
    engine::Tweens::Scale(t, 0.0f, kShowTime).OnComplete([done = std::move(onComplete)] {
        if (done) done();
    });
}

void UIQuestSlot::Show(bool force) {
    QuestViewShow(*this, force);
}

void UIQuestSlot::Hide(std::function<void()> onComplete, bool force) {
    QuestViewHide(*this, std::move(onComplete), force);
}

void UIQuestSlot::RefreshProgress() {
    // The bar fills from the left; data cannot name an image's kind.
    if (progress) {
        progress->type = engine::ui::ImageType::Filled;
        progress->fillMethod = engine::ui::FillMethod::Horizontal;
    }
    if (!data || !progress) return;
    // 3 of 10 fills 0.3 of the bar. A target of zero or less gives a full bar, and the clamp holds
    // overshoot at 1.
    const double share = data->targetValue > 0 ? data->progressValue / data->targetValue : 1.0;
    progress->SetFillAmount(static_cast<float>(std::clamp(share, 0.0, 1.0)));
}

// Switches between the two faces of the slot: title and bar below the target, the get-reward
// button from the target on.
void UIQuestSlot::Refresh() {
    RefreshProgress();
    if (!data) return;
    if (data->progressValue < data->targetValue) {
        if (buttonGetReward) {
            buttonGetReward->Deactivate(false);
            buttonGetReward->gameObject()->SetActive(false);
        }
        if (InfoBlock) InfoBlock->SetActive(true);
    } else if (!isCompleted) {
        // Completion is a latch: later calls skip this branch, so a button that OnGetButtonClick
        // has deactivated is not activated again.
        isCompleted = true;
        if (buttonGetReward) {
            buttonGetReward->gameObject()->SetActive(true);
            buttonGetReward->Activate();
        }
        if (InfoBlock) InfoBlock->SetActive(false);
        // From here on the slot ignores progress events, while language changes still reach it.
        Unsubscribe();
    }
}

void UIQuestSlot::UpdateText() {
    if (infoLabel && data) infoLabel->SetText(QuestTitle(*data));
}

void UIQuestSlot::OnButtonClick() {
    if (UIController::instance) (void)UIController::instance->OpenQuestListPopup();
}

void UIQuestSlot::OnGetButtonClick() {
    if (!data || !isCompleted) return;
    // A local copy keeps the record alive through the event, because SlotController destroys this
    // slot while handling it. For the same reason no member is touched after Invoke.
    const auto record = data;
    // Pressed once: the button goes with the slot.
    if (buttonGetReward) buttonGetReward->Deactivate(false);
    Hide(nullptr, false);
    OnQuestCompletedEvent.Invoke(record);
}

// Every subscribed slot hears every quest's progress, hence the id check. If the event brings
// another object with the same id, only its progress value is copied, and the slot keeps its own
// record and target.
void UIQuestSlot::ChangeProgressQuestHandler(std::shared_ptr<BaseQuestData> changed) {
    if (!changed || !data || changed->id != data->id) return;
    if (changed != data) data->progressValue = changed->progressValue;
    Refresh();
}

void UIQuestSlot::Subscribe() {
    if (isSubscribed) return;
    isSubscribed = true;
    QuestBase::ChangeProgressQuestEvent.Add(this, &UIQuestSlot::ChangeProgressQuestHandler);
}

void UIQuestSlot::Unsubscribe() {
    if (!isSubscribed) return;
    isSubscribed = false;
    QuestBase::ChangeProgressQuestEvent.RemoveAll(this);
}

// A destroyed slot never hears the language change again.
void UIQuestSlot::OnDestroy() {
    Unsubscribe();
    if (isLanguageSubscribed) Kestrova::Localization::Localizator::OnLanguageChanged.RemoveAll(this);
    isLanguageSubscribed = false;
}

// ---- the slot of the main screen ----

void SlotController::Start() {
    QuestController::QuestAddedEvent.Add(this, &SlotController::QuestAddedHandler);
    QuestController::QuestRemovedEvent.Add(this, &SlotController::QuestRemovedHandler);
    UIQuestSlot::OnQuestCompletedEvent.Add(this, &SlotController::OnQuestCompletedHandler);
    QuestBase::CancellQuestEvent.Add(this, &SlotController::OnQuestCancelledHandler);
    // The slots are built even when the level is too low, so they are in place when the block
    // appears.
    InitElements();
    const auto* progress = PlayerData::ProgressWrapper();
    // A player past the level sees the slot at once; a new one once the new-level popup of that level
    // has been closed, and the slot's pause has passed.
    const bool reached = progress != nullptr && progress->Level() >= activationLevel;
    QuestSlotSetActive(reached, true);
    if (!reached) {
        isPopupSubscribed = true;
        BasePopup::OnPopupClosedManuallyEvent.Add(this, &SlotController::CheckQuestSlotActivate);
    }
}

void SlotController::OnDestroy() {
    QuestController::QuestAddedEvent.RemoveAll(this);
    QuestController::QuestRemovedEvent.RemoveAll(this);
    UIQuestSlot::OnQuestCompletedEvent.RemoveAll(this);
    QuestBase::CancellQuestEvent.RemoveAll(this);
    // The popup subscription exists only while the level is still awaited; CheckQuestSlotActivate
    // drops it once it has done its work.
    if (isPopupSubscribed) BasePopup::OnPopupClosedManuallyEvent.RemoveAll(this);
    isPopupSubscribed = false;
}

void SlotController::InitElements() {
    InitGeneralQuest();
    InitChellangeQuest();
    // Needed even after the challenges were added: with none saved, AddChellangeQuest never runs
    // and the placeholders would not be set.
    CheckDummy();
    isInited = true;
}

void SlotController::QuestSlotSetActive(bool active, bool force) {
    // Recorded even without a questSlot, since QuestSlotActivateWithDelay reads it to refuse a
    // second appearance.
    isShown = active;
    if (!questSlot) return;
    engine::Transform& t = *questSlot->transform();
    engine::Tweens::Kill(&t);
    if (force) {
        questSlot->SetActive(active);
        // Full scale is restored even when hiding, which clears any partial scale left by the
        // tween just killed.
        t.SetLocalScale({1, 1, 1});
        return;
    }
    if (active) {
        questSlot->SetActive(true);
        t.SetLocalScale({0, 0, 0});
        engine::Tweens::Scale(t, 1.0f, kSlotTime).SetEase(engine::Ease::OutBack);
    } else {
        t.SetLocalScale({1, 1, 1});
        engine::Tweens::Scale(t, 0.0f, kSlotTime).SetEase(engine::Ease::InBack);
    }
}

void SlotController::CheckQuestSlotActivate(PopupType type) {
    const auto* progress = PlayerData::ProgressWrapper();
    // Other popups, or a new level below activationLevel, leave the subscription in place for a
    // later try. With the default of 4, closing the popup at level 3 does nothing and at level 4
    // starts the wait.
    if (type != PopupType::newLevel || progress == nullptr || progress->Level() < activationLevel) return;
    BasePopup::OnPopupClosedManuallyEvent.Remove(this, &SlotController::CheckQuestSlotActivate);
    isPopupSubscribed = false;
    QuestSlotActivateWithDelay(nullptr);
}

void SlotController::QuestSlotActivateWithDelay(std::function<void()> onComplete) {
    // A call while the block is shown or already on its way is dropped together with its
    // onComplete.
    if (isShown || isWaiting) return;
    isWaiting = true;
    (void)StartRoutine(QuestSlotActivateRoutine(std::move(onComplete)));
}

engine::Routine SlotController::QuestSlotActivateRoutine(std::function<void()> onComplete) {
    // A negative pause counts as none.
    co_await engine::WaitForSeconds(static_cast<double>(std::max(0, appearTimeSec)));
    isWaiting = false;
    QuestSlotSetActive(true, false);
    // Runs when the scale-in has been started, not when it has finished.
    if (onComplete) onComplete();
}

// Fills the main slot only when it is empty, so it can be called again after any change. Without a
// saved main quest or a parent object it leaves the slot empty.
void SlotController::InitGeneralQuest() {
    if (element) return;
    auto record = QuestStore::GetFirstGeneralQuest();
    if (!record || !generalParent) return;
    engine::GameObject* go = engine::Instantiate(elementPrefab, generalParent->transform());
    auto* slot = go ? go->GetComponent<UIQuestSlot>() : nullptr;
    if (slot == nullptr) return;
    slot->transform()->SetLocalPosition({0, 0, 0});
    element = engine::Ref<UIQuestSlot>(slot);
    slot->Init(record);
    // Init has just shown the slot at full size; this restarts it from zero so that it grows in.
    slot->Show(false);
}

void SlotController::InitChellangeQuest() {
    for (const auto& record : QuestStore::GetAllChellangeQuests()) AddChellangeQuest(record);
}

void SlotController::AddChellangeQuest(const std::shared_ptr<BaseQuestData>& record) {
    if (!record || !challangesParent) return;
    // The same quest can arrive from the saved list and from QuestAddedEvent, so a second slot for
    // one id is refused.
    for (const auto& e : elements)
        if (e && e->Id() == record->id) return;
    engine::GameObject* go = engine::Instantiate(elementPrefab, challangesParent->transform());
    auto* slot = go ? go->GetComponent<UIQuestSlot>() : nullptr;
    if (slot == nullptr) return;
    slot->Init(record);
    slot->Show(false);
    elements.emplace_back(slot);
    CheckDummy();
}

void SlotController::CheckDummy() {
    const int count = ChallengeSlotCount();
    // With one challenge the first placeholder is hidden and the second stays; with two both are
    // hidden.
    if (dummy1) dummy1->SetActive(count < 1);
    if (dummy2) dummy2->SetActive(count < 2);
}

// Removes the slot's whole object at once, so callers clear or erase their reference right after.
void SlotController::DestroyElement(UIQuestSlot* slot) {
    if (slot != nullptr) engine::DestroyImmediate(slot->gameObject());
}

void SlotController::DestroyElements() {
    for (auto& e : elements) DestroyElement(e.get());
    elements.clear();
}

void SlotController::RemoveChallengeSlot(int id) {
    for (auto it = elements.begin(); it != elements.end();) {
        // References whose slot no longer exists are swept out along with the match, which keeps
        // the count for the placeholders true.
        if (!*it || (*it)->Id() == id) {
            DestroyElement(it->get());
            it = elements.erase(it);
        } else {
            ++it;
        }
    }
    CheckDummy();
}

// Reacts only if the quest has a slot here, and passes the event on only in that case. The next
// main quest is not fetched at this point; QuestRemovedHandler does that.
void SlotController::OnQuestCompletedHandler(std::shared_ptr<BaseQuestData> record) {
    if (!record) return;
    if (record->generalType == QuestGeneralType::Main) {
        if (!element || element->Id() != record->id) return;
        DestroyElement(element.get());
        element = {};
    } else {
        const bool mine = std::any_of(elements.begin(), elements.end(),
                                      [&](const auto& e) { return e && e->Id() == record->id; });
        if (!mine) return;
        RemoveChallengeSlot(record->id);
    }
    // Raised after the slot is gone, so listeners that remove the quest find the main slot free
    // for its successor.
    OnQuestCompletedEvent.Invoke(record);
}

// Drops the slot without passing any event on, since a cancelled quest is not a collected one.
void SlotController::OnQuestCancelledHandler(std::shared_ptr<BaseQuestData> record) {
    if (!record) return;
    if (record->generalType == QuestGeneralType::Main) {
        if (element && element->Id() == record->id) {
            DestroyElement(element.get());
            element = {};
        }
    } else {
        RemoveChallengeSlot(record->id);
    }
}

void SlotController::QuestAddedHandler(std::shared_ptr<BaseQuestData> record) {
    if (!record) return;
    if (record->generalType == QuestGeneralType::Main) {
        // Changes nothing while another main quest holds the slot; the new one waits its turn in
        // the store.
        InitGeneralQuest();
    } else {
        AddChellangeQuest(record);
    }
}

// A quest left the save (collected here or in the list, or given up): its slot goes, and the next saved
// main quest gets one.
void SlotController::QuestRemovedHandler(std::shared_ptr<BaseQuestData> record, bool) {
    if (!record) return;
    if (record->generalType == QuestGeneralType::Main) {
        if (element && element->Id() == record->id) {
            DestroyElement(element.get());
            element = {};
        }
        // Called even if the removed quest had no slot here; a main slot still in use is left
        // alone.
        InitGeneralQuest();
    } else {
        RemoveChallengeSlot(record->id);
    }
}
