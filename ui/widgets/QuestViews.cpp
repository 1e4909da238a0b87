#include "ui/widgets/QuestViews.h"

#include <algorithm>
#include <cmath>

#include "data/config/Constants.h"
#include "data/helpers/Extensions.h"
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

namespace {

constexpr float kShowTime = 0.25f;
constexpr float kSlotTime = 0.5f;

std::string Number(double value) {
    return Default::Extensions::Formatted(std::floor(value));
}

}  // namespace

std::string QuestTitle(const BaseQuestData& data) {
    std::string text = Kestrova::Localization::Localizator::localized(data.name);
    if (Data::Constants::IsQuestNameWithParameter(data.taskType)) {
        // "{0}" is the target; "{0:question|questions}" the word that goes with it.
        if (auto formatted = engine::FormatComposite(text, {Number(data.targetValue)})) return *formatted;
        const auto at = text.find("{0}");
        if (at != std::string::npos) text.replace(at, 3, Number(data.targetValue));
    }
    return text;
}

std::string QuestProgressText(const BaseQuestData& data) {
    return Number(std::min(data.progressValue, data.targetValue)) + " / " + Number(data.targetValue);
}

// ---- one slot ----

void UIQuestSlot::Init(std::shared_ptr<BaseQuestData> record) {
    data = std::move(record);
    if (!isSubscribed) {
        isSubscribed = true;
        QuestBase::ChangeProgressQuestEvent.Add(this, &UIQuestSlot::ChangeProgressQuestHandler);
        Kestrova::Localization::Localizator::OnLanguageChanged.Add(this, &UIQuestSlot::UpdateText);
    }
    Refresh();
    UpdateText();
    if (infoLabel && data) {
        const bool main = data->generalType == QuestGeneralType::Main;
        infoLabel->fontStyle = main ? engine::ui::FontStyle::Bold : engine::ui::FontStyle::Normal;
    }
}

void UIQuestSlot::Refresh() {
    // The bar fills from the left; data cannot name an image's kind.
    if (progress) {
        progress->type = engine::ui::ImageType::Filled;
        progress->fillMethod = engine::ui::FillMethod::Horizontal;
    }
    if (!data || !progress) return;
    const double share = data->targetValue > 0 ? data->progressValue / data->targetValue : 1.0;
    progress->SetFillAmount(static_cast<float>(std::clamp(share, 0.0, 1.0)));
}

void UIQuestSlot::UpdateText() {
    if (infoLabel && data) infoLabel->SetText(QuestTitle(*data));
}

void UIQuestSlot::OnButtonClick() {
    if (UIController::instance) (void)UIController::instance->OpenQuestListPopup();
}

void UIQuestSlot::ChangeProgressQuestHandler(std::shared_ptr<BaseQuestData> changed) {
    if (!changed || !data || changed->id != data->id) return;
    if (changed != data) data->progressValue = changed->progressValue;
    Refresh();
}

// A destroyed slot never hears the language change again.
void UIQuestSlot::Unsubscribe() {
    if (!isSubscribed) return;
    isSubscribed = false;
    QuestBase::ChangeProgressQuestEvent.RemoveAll(this);
    Kestrova::Localization::Localizator::OnLanguageChanged.RemoveAll(this);
}

void UIQuestSlot::OnDestroy() {
    Unsubscribe();
}

// ---- the slot of the main screen ----

void SlotController::Start() {
    QuestController::QuestAddedEvent.Add(this, &SlotController::QuestAddedHandler);
    QuestController::QuestRemovedEvent.Add(this, &SlotController::QuestGoneHandler);
    if (auto* progress = PlayerData::ProgressWrapper())
        progress->NewLevelEvent.Add(this, &SlotController::NewLevelHandler);
    InitElements();
    const auto* progress = PlayerData::ProgressWrapper();
    // A player past the level sees the slot at once; a new one after the level that opens it.
    QuestSlotSetActive(progress != nullptr && progress->Level() >= activationLevel, true);
}

void SlotController::OnDestroy() {
    QuestController::QuestAddedEvent.RemoveAll(this);
    QuestController::QuestRemovedEvent.RemoveAll(this);
    if (auto* progress = PlayerData::ProgressWrapper()) progress->NewLevelEvent.RemoveAll(this);
}

void SlotController::InitElements() {
    InitGeneralQuest();
    for (const auto& record : QuestStore::GetAllChellangeQuests()) AddChellangeQuest(record);
    CheckDummy();
}

void SlotController::QuestSlotSetActive(bool active, bool force) {
    isShown = active;
    if (!questSlot) return;
    engine::Transform& t = *questSlot->transform();
    engine::Tweens::Kill(&t);
    if (force) {
        questSlot->SetActive(active);
        t.SetLocalScale({1, 1, 1});
        return;
    }
    if (active) {
        questSlot->SetActive(true);
        t.SetLocalScale({0, 0, 0});
        engine::Tweens::Scale(t, 1.0f, kSlotTime).SetEase(engine::Ease::OutBack);
    } else {
        engine::Tweens::Scale(t, 0.0f, kSlotTime).SetEase(engine::Ease::InBack);
    }
}

void SlotController::NewLevelHandler() {
    const auto* progress = PlayerData::ProgressWrapper();
    if (isShown || isWaiting || progress == nullptr || progress->Level() < activationLevel) return;
    isWaiting = true;
    (void)StartRoutine(QuestSlotActivateRoutine());
}

engine::Routine SlotController::QuestSlotActivateRoutine() {
    co_await engine::WaitForSeconds(static_cast<double>(std::max(0, appearTimeSec)));
    isWaiting = false;
    QuestSlotSetActive(true, false);
}

void SlotController::InitGeneralQuest() {
    if (element) return;
    auto record = QuestStore::GetFirstGeneralQuest();
    if (!record || !generalParent) return;
    engine::GameObject* go = engine::Instantiate(elementPrefab, generalParent->transform());
    auto* slot = go ? go->GetComponent<UIQuestSlot>() : nullptr;
    if (slot == nullptr) return;
    element = engine::Ref<UIQuestSlot>(slot);
    slot->Init(record);
}

void SlotController::AddChellangeQuest(const std::shared_ptr<BaseQuestData>& record) {
    if (!record || !challangesParent) return;
    for (const auto& e : elements)
        if (e && e->Id() == record->id) return;
    engine::GameObject* go = engine::Instantiate(elementPrefab, challangesParent->transform());
    auto* slot = go ? go->GetComponent<UIQuestSlot>() : nullptr;
    if (slot == nullptr) return;
    slot->Init(record);
    elements.emplace_back(slot);
}

void SlotController::CheckDummy() {
    const int count = ChallengeSlotCount();
    if (dummy1) dummy1->SetActive(count < 1);
    if (dummy2) dummy2->SetActive(count < 2);
}

void SlotController::RemoveSlot(int id) {
    if (element && element->Id() == id) {
        engine::DestroyImmediate(element->gameObject());
        element = {};
    }
    for (auto it = elements.begin(); it != elements.end();) {
        if (!*it || (*it)->Id() == id) {
            if (*it) engine::DestroyImmediate((*it)->gameObject());
            it = elements.erase(it);
        } else {
            ++it;
        }
    }
}

void SlotController::QuestAddedHandler(std::shared_ptr<BaseQuestData> record) {
    if (!record) return;
    if (record->generalType == QuestGeneralType::Main) {
        InitGeneralQuest();
    } else {
        AddChellangeQuest(record);
    }
    CheckDummy();
}

void SlotController::QuestGoneHandler(std::shared_ptr<BaseQuestData> record, bool) {
    if (!record) return;
    RemoveSlot(record->id);
    // The next main quest, when one is saved already.
    InitGeneralQuest();
    CheckDummy();
}

// ---- the vote bubble ----

void QuestVoteBubble::Start() {
    QuestController::OnVoteChangedEvent.Add(this, &QuestVoteBubble::VoteChangedHandler);
    if (bubble) bubble->SetActive(false);
}

void QuestVoteBubble::OnDestroy() {
    QuestController::OnVoteChangedEvent.RemoveAll(this);
}

void QuestVoteBubble::VoteChangedHandler(bool active, std::shared_ptr<BaseQuestData> record) {
    data = active ? std::move(record) : nullptr;
    if (!bubble) return;
    engine::Transform& t = *bubble->transform();
    engine::Tweens::Kill(&t);
    if (active && data) {
        if (label) label->SetText(QuestTitle(*data));
        bubble->SetActive(true);
        t.SetLocalScale({0, 0, 0});
        engine::Tweens::Scale(t, 1.0f, kShowTime).SetEase(engine::Ease::OutBack);
    } else {
        bubble->SetActive(false);
    }
}

void QuestVoteBubble::OnBubbleClick() {
    if (data) QuestEventHooks::OpenChellangeOfferEvent.Invoke(data);
}
