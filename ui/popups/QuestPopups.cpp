/*
 * Shows quests to the player: a list with the first main quest and the challenges, the offer of a
 * new challenge, and the reward of a finished quest. Progress events reach the rows directly,
 * while a press travels from the row's static event to the list, which removes the row and passes
 * the record on through its own event. Quests added or removed by the controller come back as
 * events that change single rows. Flags guard the subscriptions, so a repeated setup adds no
 * second handler, and teardown has to undo each of them.
 */
#include "ui/popups/QuestPopups.h"

#include <algorithm>
#include <cmath>

#include "data/helpers/Extensions.h"
#include "data/localization/LocalizeTextCulture.h"
#include "data/localization/Localizator.h"
#include "engine/Instantiate.h"
#include "engine/Object.h"
#include "engine/Tween.h"
#include "progression/quests/QuestBase.h"
#include "progression/quests/QuestCatalogues.h"
#include "progression/quests/QuestController.h"
#include "progression/quests/QuestEventHooks.h"
#include "progression/quests/QuestStore.h"
#include "ui/widgets/QuestViews.h"

namespace {

using Kestrova::Localization::Localizator;
constexpr float kRowTime = 0.25f;

std::string Upper(const std::string& text) {
    return Kestrova::Localization::LocalizeTextCulture::ToUpper(text);
}

std::string Reward(int64_t value) {
    return "+" + Default::Extensions::Formatted(value);
}

void ButtonText(engine::Component& popup, std::string_view path, const std::string& key) {
    if (auto* t = popup.transform()->Find(path))
        if (auto* b = t->gameObject()->GetComponent<UIButtonSetup>())
            b->SetText(Upper(Localizator::localized(key)));
}

// Takes the first argument of exactly this pointer type, at whatever position. std::any_cast does
// not convert, so a shared pointer to a derived quest type would not be found; no match gives
// null.
std::shared_ptr<BaseQuestData> QuestArgument(const PopupArgs& args) {
    for (const auto& a : args)
        if (const auto* p = std::any_cast<std::shared_ptr<BaseQuestData>>(&a)) return *p;
    return nullptr;
}

}  // namespace

// Both catalogues are loaded at the first call and kept from then on. A main quest without an icon
// under its name falls through to the icon of its task type. An empty result means no icon at all,
// and a row then keeps the template's picture.
std::string QuestIconOf(const BaseQuestData& data) {
    static const auto mains = MainQuestList::Load();
    static const auto icons = QuestIcons::Load();
    if (data.generalType == QuestGeneralType::Main && mains) {
        if (auto icon = mains->GetQuestIcon(data.name)) return *icon;
    }
    if (icons) {
        if (auto icon = icons->GetIcon(static_cast<int>(data.taskType))) return *icon;
    }
    return {};
}

// ---- a row ----

void UIQuestListElement::Init(std::shared_ptr<BaseQuestData> record, const std::string& iconSprite) {
    Show(true);
    data = std::move(record);
    Subscribe();
    Refresh();
    if (icon && !iconSprite.empty()) icon->SetSprite(iconSprite);
    UpdateText();
    if (buttonCancel) buttonCancel->SetActive(data && data->generalType == QuestGeneralType::Challenge);
    if (buttonGetReward) buttonGetReward->SetText(Upper(Localizator::localized("collect")));
    // This handler is separate from the progress one on purpose: a row that completes stops
    // listening to progress, but its title and description must still follow a language change
    // until OnDestroy.
    if (!isLanguageSubscribed) {
        isLanguageSubscribed = true;
        Localizator::OnLanguageChanged.Add(this, &UIQuestListElement::UpdateText);
    }
}

void UIQuestListElement::Show(bool force) {
    QuestViewShow(*this, force);
}

void UIQuestListElement::Hide(std::function<void()> onComplete, bool force) {
    QuestViewHide(*this, std::move(onComplete), force);
}

void UIQuestListElement::RefreshProgress() {
    // The bar fills from the left; data cannot name an image's kind.
    if (progress) {
        progress->type = engine::ui::ImageType::Filled;
        progress->fillMethod = engine::ui::FillMethod::Horizontal;
    }
    if (!data) return;
    // A target of 0 counts as full instead of dividing by zero, which agrees with Refresh, where 0
    // of 0 is not a running quest. The clamp holds an overshoot: 15 of 12 still fills the bar to
    // 1.
    const double share = data->targetValue > 0 ? data->progressValue / data->targetValue : 1.0;
    if (progress) progress->SetFillAmount(static_cast<float>(std::clamp(share, 0.0, 1.0)));
    if (progressLabel) progressLabel->SetText(QuestProgressText(*data));
}

// A running quest's row is small with no button; it grows once, when its quest completes. A row complete
// already when it is built keeps the template's full size and button.
void UIQuestListElement::Refresh() {
    RefreshProgress();
    if (!data) return;
    // isMinSize and isCompleted make this a one-way path. With a target of 10, a first refresh at
    // 4 shrinks the row, one at 7 updates just the bar and the count, and one at 10 grows it. A
    // row first seen at 10 enters neither branch.
    if (data->progressValue < data->targetValue) {
        if (isMinSize) return;
        if (buttonGetReward) {
            buttonGetReward->Deactivate(false);
            // A scale tween still running on the button would compete with the new one, so it is
            // ended first.
            engine::Tweens::Kill(buttonGetReward->transform());
            engine::Tweens::Scale(*buttonGetReward->transform(), 0.0f, kRowTime);
        }
        if (window) window->SetSizeDelta(minSize);
        isMinSize = true;
    } else if (isMinSize && !isCompleted) {
        isCompleted = true;
        if (buttonGetReward) {
            buttonGetReward->Activate();
            engine::Tweens::Kill(buttonGetReward->transform());
            engine::Tweens::Scale(*buttonGetReward->transform(), 1.0f, kRowTime);
        }
        if (window) window->SetSizeDelta(fullSize);
        // From here on progress events no longer reach the row, so a later change cannot shrink it
        // again.
        Unsubscribe();
        isMinSize = false;
    }
}

void UIQuestListElement::UpdateText() {
    if (!data) return;
    if (name) name->SetText(Upper(QuestTitle(*data)));
    if (infoLabel) infoLabel->SetText(Localizator::localized(data->info));
}

void UIQuestListElement::OnGetButtonClick() {
    // Collect and cancel share isPressed and nothing resets it, so a row sends a single answer in
    // its life. The progress check refuses a press on a quest that is still running.
    if (!data || isPressed || data->progressValue < data->targetValue) return;
    isPressed = true;
    // The list answers the event by destroying this row. The record is therefore held in a local
    // and the hide comes first; no member may be touched after Invoke.
    const auto record = data;
    Hide(nullptr, false);
    OnQuestCompletedEvent.Invoke(record);
}

void UIQuestListElement::OnCancelledButtonClick() {
    if (!data || isPressed || data->generalType != QuestGeneralType::Challenge) return;
    isPressed = true;
    const auto record = data;
    Hide(nullptr, false);
    OnQuestCancelledEvent.Invoke(record);
}

// The event is shared by all quests, so the id picks out the row's own. If the sender holds
// another object for the same quest, only the progress value is copied over; title and target stay
// those of the row's record.
void UIQuestListElement::ChangeProgressQuestHandler(std::shared_ptr<BaseQuestData> changed) {
    if (!changed || !data || changed->id != data->id) return;
    if (changed != data) data->progressValue = changed->progressValue;
    Refresh();
}

void UIQuestListElement::Subscribe() {
    if (isSubscribed) return;
    isSubscribed = true;
    QuestBase::ChangeProgressQuestEvent.Add(this, &UIQuestListElement::ChangeProgressQuestHandler);
}

void UIQuestListElement::Unsubscribe() {
    if (!isSubscribed) return;
    isSubscribed = false;
    QuestBase::ChangeProgressQuestEvent.RemoveAll(this);
}

void UIQuestListElement::OnDestroy() {
    Unsubscribe();
    if (isLanguageSubscribed) Localizator::OnLanguageChanged.RemoveAll(this);
    isLanguageSubscribed = false;
}

// ---- the list ----

void QuestListPopup::Init() {
    BasePopup::Init();
    InitElements();
    Subscribe();
}

void QuestListPopup::InitElements() {
    // Old rows go first, so a second call rebuilds the list instead of doubling it.
    DestroyElements();
    InitGeneralQuest();
    InitChellangeQuest();
    CheckEmpty();
    isInited = true;
}

void QuestListPopup::OnDefaultHide() {
    DestroyElements();
    Unsubscribe();
}

void QuestListPopup::OnDestroy() {
    // Covers a popup destroyed without being hidden; after a normal hide the flag makes this call
    // do nothing.
    Unsubscribe();
    BasePopup::OnDestroy();
}

void QuestListPopup::Subscribe() {
    if (isSubscribed) return;
    isSubscribed = true;
    QuestController::QuestAddedEvent.Add(this, &QuestListPopup::QuestAddedHandler);
    QuestController::QuestRemovedEvent.Add(this, &QuestListPopup::QuestRemovedHandler);
    UIQuestListElement::OnQuestCompletedEvent.Add(this, &QuestListPopup::OnQuestCompletedHandler);
    UIQuestListElement::OnQuestCancelledEvent.Add(this, &QuestListPopup::OnQuestCancelledHandler);
}

void QuestListPopup::Unsubscribe() {
    if (!isSubscribed) return;
    isSubscribed = false;
    QuestController::QuestAddedEvent.RemoveAll(this);
    QuestController::QuestRemovedEvent.RemoveAll(this);
    UIQuestListElement::OnQuestCompletedEvent.RemoveAll(this);
    UIQuestListElement::OnQuestCancelledEvent.RemoveAll(this);
}

UIQuestListElement* QuestListPopup::CreateRow(const std::shared_ptr<BaseQuestData>& record,
                                              engine::GameObject* parent) {
    if (!record || parent == nullptr) return nullptr;
    engine::GameObject* go = engine::Instantiate(questPrefab, parent->transform());
    auto* row = go ? go->GetComponent<UIQuestListElement>() : nullptr;
    if (row == nullptr) return nullptr;
    row->transform()->SetLocalPosition({0, 0, 0});
    row->Init(record, QuestIconOf(*record));
    row->Show(false);
    return row;
}

void QuestListPopup::InitGeneralQuest() {
    if (verticalGroup) verticalGroup->SetEnabled(true);
    // The list has one place for a main quest. While it is taken, further main quests wait, so a
    // removal must empty element before this is called again.
    if (element) return;
    if (auto* row = CreateRow(QuestStore::GetFirstGeneralQuest(), generalParent.get()))
        element = engine::Ref<UIQuestListElement>(row);
}

void QuestListPopup::InitChellangeQuest() {
    for (const auto& record : QuestStore::GetAllChellangeQuests()) AddChellangeQuest(record);
}

void QuestListPopup::AddChellangeQuest(const std::shared_ptr<BaseQuestData>& record) {
    if (!record) return;
    // A challenge can come both from the store and from the added event; the id check keeps it to
    // one row.
    for (const auto& e : elements)
        if (e && e->Id() == record->id) return;
    if (auto* row = CreateRow(record, challangesParent.get())) elements.emplace_back(row);
    CheckEmpty();
}

void QuestListPopup::CheckEmpty() {
    if (emptyLabel) emptyLabel->SetActive(elements.empty());
}

void QuestListPopup::DestroyElement(UIQuestListElement* row) {
    if (row != nullptr) engine::DestroyImmediate(row->gameObject());
}

void QuestListPopup::DestroyElements() {
    DestroyElement(element.get());
    element = {};
    for (auto& e : elements) DestroyElement(e.get());
    elements.clear();
}

// Clears the id from the main place and from the challenges, and drops references whose row is
// already gone on the way. Those dead ones do not count, so the result tells whether a live row
// was removed, and the press handlers forward a quest only then.
bool QuestListPopup::RemoveRow(int id) {
    bool removed = false;
    if (element && element->Id() == id) {
        DestroyElement(element.get());
        element = {};
        removed = true;
    }
    for (auto it = elements.begin(); it != elements.end();) {
        if (!*it || (*it)->Id() == id) {
            removed = removed || *it;
            DestroyElement(it->get());
            it = elements.erase(it);
        } else {
            ++it;
        }
    }
    CheckEmpty();
    return removed;
}

// The row leaves before the event goes out. If the controller then reports the quest as removed,
// RemoveRow finds nothing more to do and the main place is free for the next quest. A record
// without a row here is not forwarded.
void QuestListPopup::OnQuestCompletedHandler(std::shared_ptr<BaseQuestData> record) {
    if (record && RemoveRow(record->id)) OnQuestCompletedEvent.Invoke(record);
}

void QuestListPopup::OnQuestCancelledHandler(std::shared_ptr<BaseQuestData> record) {
    if (record && RemoveRow(record->id)) OnQuestCancelledEvent.Invoke(record);
}

void QuestListPopup::QuestAddedHandler(std::shared_ptr<BaseQuestData> record) {
    if (!record) return;
    if (record->generalType == QuestGeneralType::Main) {
        InitGeneralQuest();
    } else {
        AddChellangeQuest(record);
    }
}

// A quest left the save elsewhere (its slot collected, its task cancelled): its row goes, and the next
// saved main quest gets one.
void QuestListPopup::QuestRemovedHandler(std::shared_ptr<BaseQuestData> record, bool) {
    if (!record) return;
    (void)RemoveRow(record->id);
    if (record->generalType == QuestGeneralType::Main) InitGeneralQuest();
}

// ---- the challenge offer ----

void ChellangeOfferPopup::SetArguments(const PopupArgs& args) {
    data = QuestArgument(args);
    isAccepted = false;
    ButtonText(*this, "Buttons/AcceptButton", "quest_accept");
    if (!data) return;
    if (titleLabel) titleLabel->SetText(Upper(QuestTitle(*data)));
    if (infoLabel) infoLabel->SetText(Localizator::localized(data->info));
    if (rewardLabel) rewardLabel->SetText(Reward(data->rewardValue));
    if (icon) icon->SetSprite(QuestIconOf(*data));
}

void ChellangeOfferPopup::Accept() {
    if (!data || isAccepted || IsClosing()) return;
    // The order matters: OnDefaultHide reads this flag to tell acceptance from refusal, and it
    // also drops the record, so the start event has to go out before Hide.
    isAccepted = true;
    StartNewQuestEvent.Invoke(data);
    Hide();
}

void ChellangeOfferPopup::OnDefaultHide() {
    data = nullptr;
    // Only a refused offer is a cancel: the accepted one already started its quest.
    if (!isAccepted) CancelQuestEvent.Invoke();
}

// ---- the reward ----

void ChellangeRewardPopup::SetArguments(const PopupArgs& args) {
    ButtonText(*this, "Buttons/TakeButton", "collect");
    const auto data = QuestArgument(args);
    if (!data) return;
    if (titleLabel) titleLabel->SetText(Upper(QuestTitle(*data)));
    if (rewardLabel) rewardLabel->SetText(Reward(data->rewardValue));
}

// No money is added here. The effect is switched on before Hide so that the close it starts
// already finds it set.
void ChellangeRewardPopup::Take() {
    if (IsClosing()) return;
    SetMoneyEffectOnClose(true);
    Hide();
}
