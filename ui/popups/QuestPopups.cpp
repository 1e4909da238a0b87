#include "ui/popups/QuestPopups.h"

#include <algorithm>
#include <cmath>

#include "data/helpers/Extensions.h"
#include "data/localization/LocalizeTextCulture.h"
#include "data/localization/Localizator.h"
#include "engine/Instantiate.h"
#include "engine/Object.h"
#include "progression/quests/QuestBase.h"
#include "progression/quests/QuestCatalogues.h"
#include "progression/quests/QuestController.h"
#include "progression/quests/QuestEventHooks.h"
#include "progression/quests/QuestStore.h"
#include "ui/widgets/QuestViews.h"

namespace {

using Kestrova::Localization::Localizator;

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

std::shared_ptr<BaseQuestData> QuestArgument(const PopupArgs& args) {
    for (const auto& a : args)
        if (const auto* p = std::any_cast<std::shared_ptr<BaseQuestData>>(&a)) return *p;
    return nullptr;
}

}  // namespace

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
    data = std::move(record);
    if (!isSubscribed) {
        isSubscribed = true;
        QuestBase::ChangeProgressQuestEvent.Add(this, &UIQuestListElement::ChangeProgressQuestHandler);
        Localizator::OnLanguageChanged.Add(this, &UIQuestListElement::UpdateText);
    }
    if (icon && !iconSprite.empty()) icon->SetSprite(iconSprite);
    if (buttonCancel) buttonCancel->SetActive(data && data->generalType == QuestGeneralType::Challenge);
    Refresh();
    UpdateText();
}

void UIQuestListElement::Refresh() {
    // The bar fills from the left; data cannot name an image's kind.
    if (progress) {
        progress->type = engine::ui::ImageType::Filled;
        progress->fillMethod = engine::ui::FillMethod::Horizontal;
    }
    if (!data) return;
    const double share = data->targetValue > 0 ? data->progressValue / data->targetValue : 1.0;
    if (progress) progress->SetFillAmount(static_cast<float>(std::clamp(share, 0.0, 1.0)));
    if (progressLabel) progressLabel->SetText(QuestProgressText(*data));
}

void UIQuestListElement::UpdateText() {
    if (!data) return;
    if (name) name->SetText(Upper(QuestTitle(*data)));
    if (infoLabel) infoLabel->SetText(Localizator::localized(data->info));
}

void UIQuestListElement::OnCancelledButtonClick() {
    if (!data || data->generalType != QuestGeneralType::Challenge) return;
    const auto record = data;
    QuestEventHooks::QuestCancelledByPlayerEvent.Invoke(record);
}

void UIQuestListElement::ChangeProgressQuestHandler(std::shared_ptr<BaseQuestData> changed) {
    if (!changed || !data || changed->id != data->id) return;
    if (changed != data) data->progressValue = changed->progressValue;
    Refresh();
}

void UIQuestListElement::OnDestroy() {
    if (!isSubscribed) return;
    isSubscribed = false;
    QuestBase::ChangeProgressQuestEvent.RemoveAll(this);
    Localizator::OnLanguageChanged.RemoveAll(this);
}

// ---- the list ----

void QuestListPopup::Init() {
    Rebuild();
    if (!isSubscribed) {
        isSubscribed = true;
        QuestController::QuestAddedEvent.Add(this, &QuestListPopup::QuestAddedHandler);
        QuestController::QuestRemovedEvent.Add(this, &QuestListPopup::QuestRemovedHandler);
    }
}

void QuestListPopup::OnDefaultHide() {
    DestroyElements();
    Unsubscribe();
}

void QuestListPopup::OnDestroy() {
    Unsubscribe();
    BasePopup::OnDestroy();
}

void QuestListPopup::Unsubscribe() {
    if (!isSubscribed) return;
    isSubscribed = false;
    QuestController::QuestAddedEvent.RemoveAll(this);
    QuestController::QuestRemovedEvent.RemoveAll(this);
}

void QuestListPopup::Rebuild() {
    DestroyElements();
    if (auto main = QuestStore::GetFirstGeneralQuest()) AddRow(main, generalParent.get());
    for (const auto& record : QuestStore::GetAllChellangeQuests()) AddRow(record, challangesParent.get());
    if (emptyLabel) emptyLabel->SetActive(elements.empty());
}

void QuestListPopup::AddRow(const std::shared_ptr<BaseQuestData>& record, engine::GameObject* parent) {
    if (!record || parent == nullptr) return;
    engine::GameObject* go = engine::Instantiate(questPrefab, parent->transform());
    auto* row = go ? go->GetComponent<UIQuestListElement>() : nullptr;
    if (row == nullptr) return;
    row->Init(record, QuestIconOf(*record));
    if (record->generalType == QuestGeneralType::Main) {
        element = engine::Ref<UIQuestListElement>(row);
    } else {
        elements.emplace_back(row);
    }
}

void QuestListPopup::DestroyElements() {
    if (element) engine::DestroyImmediate(element->gameObject());
    element = {};
    for (auto& e : elements)
        if (e) engine::DestroyImmediate(e->gameObject());
    elements.clear();
}

void QuestListPopup::QuestAddedHandler(std::shared_ptr<BaseQuestData>) {
    Rebuild();
}

void QuestListPopup::QuestRemovedHandler(std::shared_ptr<BaseQuestData>, bool) {
    Rebuild();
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
    isAccepted = true;
    QuestEventHooks::ChellangeAcceptedEvent.Invoke(data);
    Hide();
}

void ChellangeOfferPopup::OnDefaultHide() {
    data = nullptr;
    // Only a refused offer is a cancel: the accepted one already started its quest.
    if (!isAccepted) QuestEventHooks::ChellangeOfferClosedEvent.Invoke();
}

// ---- the reward ----

void ChellangeRewardPopup::SetArguments(const PopupArgs& args) {
    ButtonText(*this, "Buttons/TakeButton", "collect");
    const auto data = QuestArgument(args);
    if (!data) return;
    if (titleLabel) titleLabel->SetText(Upper(QuestTitle(*data)));
    if (rewardLabel) rewardLabel->SetText(Reward(data->rewardValue));
}

void ChellangeRewardPopup::Take() {
    if (IsClosing()) return;
    SetMoneyEffectOnClose(true);
    Hide();
}
