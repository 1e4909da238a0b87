/*
 * Draws the rows of the upgrade popup and hands their taps to the row models. Each Init builds the
 * model for its type, wires the buttons, draws the first view and starts listening for language
 * changes. Later redraws come from language, currency or upgrade events and from taps, and they
 * read a new View() from the model. Equipment and clothes rows draw through Apply, improvements
 * through their own Show, and skills through Apply with changes on top. Flags and tokens keep a
 * subscription from being made twice, and OnDestroy ends the listening.
 */
#include "ui/widgets/UIBottomElement.h"

#include "core/CustomeSoundController.h"
#include "data/localization/LocalizeTextCulture.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "data/older/DataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "engine/ui/Selectable.h"
#include "progression/wardrobe/BaseAvatar.h"

using Kestrova::Localization::Localizator;
using Kestrova::Localization::LocalizeTextCulture;

namespace {

std::string Upper(const std::string& key) {
    return LocalizeTextCulture::ToUpper(Localizator::localized(key));
}

void SetShown(engine::GameObject* object, bool shown) {
    // Only a real change reaches SetActive, so frequent redraws do not switch an object to the
    // state it already has.
    if (object != nullptr && object->activeSelf() != shown) object->SetActive(shown);
}

void SetText(engine::ui::Text* label, const std::string& text) {
    if (label != nullptr) label->text = text;
}

std::string LevelText(int level) {
    return Localizator::localized("lvl") + " " + std::to_string(level);
}

}  // namespace

// ---- the common row ----

void UIBottomElement::StartRefreshing() {
    if (refreshing_) return;
    // The wrapper is remembered so that StopRefreshing can tell whether it is still the one in
    // use.
    resources_ = PlayerData::ResourcesWrapper();
    if (resources_ != nullptr)
        resources_->OnSoftCurrencyChangedEvent.Add(this, &UIBottomElement::SoftChangedHandler);
    // Set even without a wrapper, because equipment and clothes rows also check this flag before
    // they answer upgrade events.
    refreshing_ = true;
}

void UIBottomElement::StopRefreshing() {
    if (!refreshing_) return;
    // The wrapper is rebuilt when the save reloads; only the one still in use holds our handler.
    if (resources_ != nullptr && resources_ == PlayerData::ResourcesWrapper())
        resources_->OnSoftCurrencyChangedEvent.Remove(this, &UIBottomElement::SoftChangedHandler);
    resources_ = nullptr;
    refreshing_ = false;
}

void UIBottomElement::OnDestroy() {
    StopRefreshing();
    // The language handler captures this row, so it must be removed before the row is gone. Token
    // 0 means not listening.
    if (languageToken_ != 0) Localizator::OnLanguageChanged.Remove(languageToken_);
    languageToken_ = 0;
    // AnimatePerk may have left a punch running on the label.
    engine::Tweens::Kill(perkLabel ? perkLabel->transform() : nullptr);
}

void UIBottomElement::ListenToLanguage() {
    if (languageToken_ != 0) return;
    // UpdateText is virtual and reads the current model, so a second Init with another type needs
    // no new handler.
    languageToken_ = Localizator::OnLanguageChanged.Add([this] { UpdateText(); });
}

void UIBottomElement::WireButtons() {
    if (wired_) return;
    wired_ = true;
    // The price and video buttons share one handler; the model decides what the tap means. The
    // wired_ flag keeps a second Init from adding the handler again, which would run one tap
    // twice.
    for (UIButtonSetup* setup : {button.get(), adsButton.get()}) {
        if (setup == nullptr) continue;
        if (auto* target = setup->GetComponent<engine::ui::Button>())
            target->onClick.AddListener([this] { OnButtonClick(); });
    }
}

void UIBottomElement::SetName(const std::string& key) {
    SetText(nameLabel.get(), Upper(key));
}

void UIBottomElement::SetStoreRedirect(bool on) {
    if (!buttonToStore) return;
    if (on) {
        buttonToStore->Activate();
    } else {
        buttonToStore->Deactivate();
    }
}

void UIBottomElement::Apply(const UpgradeRowView& view) {
    if (icon && !view.icon.empty()) icon->sprite = view.icon;
    SetText(buttonHeader.get(), Upper(view.headerKey));
    SetText(perkLabel.get(), view.perkText);
    SetShown(perkpanel.get(), view.owned);
    SetShown(levelGroup.get(), view.owned);
    // A row not owned is given level 0 here, though its level group is hidden;
    // UISkillElement::Show writes both again.
    SetText(levelLabel.get(), LevelText(view.owned ? view.level : 0));

    const bool priceShown = !view.atMaxLevel;
    SetShown(buttonPricePanel.get(), priceShown);
    SetShown(buttonMaxPanel.get(), view.atMaxLevel);
    SetText(buttonLabel.get(), view.priceText);
    if (button) {
        // showPriceButton decides whether the button is there, priceButtonActive whether it is
        // active.
        if (view.showPriceButton) {
            button->Show();
            if (view.priceButtonActive) {
                button->Activate();
            } else {
                button->Deactivate(false);
            }
        } else {
            button->Hide();
        }
    }
    if (adsButton) {
        // The video button appears only where the price button does not: an owned row below the
        // maximum, with a video on offer. If that video is not ready, the button is shown but
        // deactivated.
        const bool videoShown = view.owned && !view.atMaxLevel && !view.showPriceButton && view.videoOffered;
        if (videoShown) {
            adsButton->Show();
            if (view.videoReady) {
                adsButton->Activate();
            } else {
                adsButton->Deactivate(false);
            }
        } else {
            adsButton->Hide();
        }
    }
    // The store link lies over the price button, so it goes off whenever that button is hidden.
    SetStoreRedirect(view.showPriceButton && view.storeRedirect);
    SetShown(progressGroup.get(), view.showProgress);
    if (progressBar) {
        // A bar fills from the left; data cannot name an image's kind, so the row sets it.
        progressBar->type = engine::ui::ImageType::Filled;
        progressBar->fillMethod = engine::ui::FillMethod::Horizontal;
        progressBar->fillAmount = view.progress;
    }
}

void UIBottomElement::AnimatePerk() {
    if (!perkLabel) return;
    engine::Transform* t = perkLabel->transform();
    engine::Tweens::Kill(t);
    // Back to full size first, so a purchase during the last punch does not start from a label
    // caught halfway.
    t->SetLocalScale({1.0f, 1.0f, 1.0f});
    engine::Tweens::PunchScale(*t, {0.5f, 0.5f, 0.5f}, 0.5f, 2, 1.0f);
    // The label turns yellow and fades to white over the same half second as the punch.
    perkLabel->color = engine::Color{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    engine::Tweens::ColorTo(*perkLabel, engine::Color{1.0f, 1.0f, 1.0f, 1.0f}, 0.5f);
}

void UIBottomElement::AfterClick(UpgradeResult result) {
    switch (result) {
        case UpgradeResult::Bought:
        case UpgradeResult::Upgraded:
            // The new values are drawn before the punch, so the label animates with its new text.
            Refresh();
            CustomeSoundController::PlayUpgrade();
            AnimatePerk();
            if (button) button->Animate();
            break;
        case UpgradeResult::VideoRequested:
            // No redraw here: for equipment and clothes the new level is announced later by the
            // upgraded event.
            if (adsButton) adsButton->Animate();
            break;
        case UpgradeResult::Refused:
        case UpgradeResult::Nothing:
            // Nothing was bought, so there is no sound or punch, but the row is drawn again from
            // the model's present state.
            Refresh();
            break;
    }
}

// ---- equipment ----

void UIEquipmentElement::Init(Data::EquipmentType rowType) {
    type = rowType;
    // The model has to be replaced before UpdateText, which draws from it.
    model_ = EquipmentUpgrade(rowType);
    WireButtons();
    UpdateText();
    ListenToLanguage();
    // A level taken for a video arrives after the tap, while the popup may still show.
    if (upgradedToken_ == 0) {
        upgradedToken_ = EquipmentUpgrade::OnEquipmentUpgradedEvent.Add([this](Data::EquipmentType t) {
            // The event reports all equipment types. The row answers only for its current type,
            // and only while it is refreshing.
            if (t == type && isRefreshing()) Refresh();
        });
    }
}

void UIEquipmentElement::UpdateText() {
    // One reading of the row serves its name and the rest.
    const UpgradeRowView view = model_.View();
    SetName(view.nameKey);
    Apply(view);
}

void UIEquipmentElement::Refresh() {
    // The name is left alone: it is set in UpdateText, which runs at Init and on a language
    // change.
    Apply(model_.View());
}

void UIEquipmentElement::OnButtonClick() {
    AfterClick(model_.OnButtonClick());
}

void UIEquipmentElement::OnDestroy() {
    // The event belongs to the model class and outlives the row, so the handler holding this row
    // must be taken out first.
    if (upgradedToken_ != 0) EquipmentUpgrade::OnEquipmentUpgradedEvent.Remove(upgradedToken_);
    upgradedToken_ = 0;
    UIBottomElement::OnDestroy();
}

// ---- clothes ----

void UIVisualElement::Init(Data::VisualType rowType) {
    type = rowType;
    // Follows the same order as the equipment row: the model first, then the wiring and the first
    // draw, then the subscriptions.
    model_ = VisualUpgrade(rowType);
    WireButtons();
    UpdateText();
    ListenToLanguage();
    if (upgradedToken_ == 0) {
        upgradedToken_ = VisualUpgrade::OnVisualUpgradedEvent.Add([this](Data::VisualType t) {
            // Other clothes types and rows that are not refreshing are skipped.
            if (t == type && isRefreshing()) Refresh();
        });
    }
}

void UIVisualElement::UpdateText() {
    // One reading of the row serves its name and the rest.
    const UpgradeRowView view = model_.View();
    SetName(view.nameKey);
    Apply(view);
}

void UIVisualElement::Refresh() {
    Apply(model_.View());
}

void UIVisualElement::OnButtonClick() {
    AfterClick(model_.OnButtonClick());
}

void UIVisualElement::OnDestroy() {
    if (upgradedToken_ != 0) VisualUpgrade::OnVisualUpgradedEvent.Remove(upgradedToken_);
    upgradedToken_ = 0;
    UIBottomElement::OnDestroy();
}

// ---- improvements ----

void UIImprovementElement::Init(Data::ImprovementsType rowType) {
    type = rowType;
    baseAvatar = BaseAvatar::Instance();
    // The row's own names for the price content and the store link, where its template gives them.
    if (pricePanel) buttonPricePanel = pricePanel;
    // Both swaps must come before UpdateText, because Show and SetStoreRedirect work on the base
    // row's fields. A part the template leaves unset keeps the base one.
    if (storeButton) buttonToStore = storeButton;
    model_ = ImprovementUpgrade(rowType);
    WireButtons();
    UpdateText();
    ListenToLanguage();
    StartRefreshing();
}

void UIImprovementElement::UpdateText() {
    const UpgradeRowView view = model_.View();
    SetName(view.nameKey);
    Show(view);
}

void UIImprovementElement::Refresh() {
    Show(model_.View());
}

void UIImprovementElement::Show(const UpgradeRowView& view) {
    // Without an avatar the icon keeps the picture it has.
    if (icon && baseAvatar != nullptr) icon->sprite = baseAvatar->GetImprovementIcon(type);
    SetText(perkLabel.get(), view.perkText);
    SetText(buttonHeader.get(), Upper(view.headerKey));
    SetText(buttonLabel.get(), view.priceText);
    SetShown(donePanel.get(), view.owned);
    SetShown(buttonPricePanel.get(), !view.owned);
    // A room improvement is bought once: its row has no progress towards a next level.
    SetShown(progressGroup.get(), false);
    if (perkPanel) perkPanel->color = view.owned ? colorActive : colorPassive;
    // Once the improvement is owned the store link goes off, whatever the view says about it.
    SetStoreRedirect(!view.owned && view.storeRedirect);
    if (!button) return;
    // An owned row keeps its button but deactivated, so the button is active only while there is
    // something to buy.
    if (!view.owned && view.priceButtonActive) {
        button->Activate();
    } else {
        button->Deactivate(false);
    }
}

void UIImprovementElement::OnButtonClick() {
    const UpgradeResult result = model_.OnButtonClick();
    // Other results leave the row as it is. Unlike AfterClick, a purchase here does not punch the
    // perk label.
    if (result == UpgradeResult::Bought) {
        Refresh();
        CustomeSoundController::PlayUpgrade();
        if (button) button->Animate();
    }
}

// ---- skills ----

void UISkillElement::Init(Data::SkillType rowType) {
    type = rowType;
    model_ = SkillUpgrade(rowType);
    WireButtons();
    UpdateText();
    ListenToLanguage();
}

void UISkillElement::UpdateText() {
    const UpgradeRowView view = model_.View();
    SetName(view.nameKey);
    // The keys count from 1 while the enum value is used as it stands: value 0 reads
    // "skill_1_description". The description is set only here, since Refresh does not change the
    // type or language.
    SetText(infoLabel.get(),
            Localizator::localized("skill_" + std::to_string(static_cast<int>(type) + 1) + "_description"));
    Show(view);
}

void UISkillElement::Refresh() {
    Show(model_.View());
}

void UISkillElement::Show(const UpgradeRowView& view) {
    // Apply must run first, because the lines below replace what it wrote: it hides the level
    // group of a skill not owned and shows the level without the added 1. A held skill at level 0
    // reads 1, one not held reads 0.
    Apply(view);
    // The level counts from 1 for a held skill; the bonuses stand in their own labels.
    SetText(levelLabel.get(), LevelText(view.owned ? view.level + 1 : 0));
    SetShown(levelGroup.get(), true);
    SetText(perkIncomeLabel.get(), view.perkText);
    SetText(perkViewersLabel.get(), view.perkViewersText);
}

void UISkillElement::OnButtonClick() {
    const UpgradeResult result = model_.OnButtonClick();
    // Only these two results get an answer; a refused tap leaves the row undrawn and silent.
    if (result == UpgradeResult::Upgraded) {
        Refresh();
        CustomeSoundController::PlayUpgrade();
        if (button) button->Animate();
    } else if (result == UpgradeResult::VideoRequested) {
        if (adsButton) adsButton->Animate();
    }
}

void UISkillElement::Subscribe() {
    // Separate from StartRefreshing, which listens to the resources wrapper; this one follows the
    // balance of Data::DataWrapper. A second call while subscribed does nothing.
    if (softToken_ != 0) return;
    softToken_ = Data::DataWrapper::OnSoftCurrencyChangedEvent.Add([this] { Refresh(); });
}

void UISkillElement::Unsubscribe() {
    if (softToken_ != 0) Data::DataWrapper::OnSoftCurrencyChangedEvent.Remove(softToken_);
    softToken_ = 0;
}

void UISkillElement::OnDestroy() {
    // The handler captures this row, so it is removed before the base class cleans up the rest.
    Unsubscribe();
    UIBottomElement::OnDestroy();
}
