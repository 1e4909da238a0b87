/*
 * Draws one step of the prestige ladder and opens the confirmation popup when its button is
 * pressed. Init subscribes Refresh to the metronome's half tact and draws at once; on later beats
 * a visible row takes a fresh PrestigeLadder::Step and redraws itself from it, while a hidden one
 * skips the drawing. The divider flag is what carries over from beat to beat. The click handler
 * does not take the step itself, it hands the index and picture to UIController.
 */
#include "ui/widgets/UIPrestigeElement.h"

#include "core/CustomeSoundController.h"
#include "core/Metronome.h"
#include "data/localization/Localizator.h"
#include <utility>

#include "engine/Format.h"
#include "progression/prestige/PrestigeLadder.h"
#include "progression/prestige/PrestigeSetup.h"
#include "ui/UIController.h"

using Kestrova::Localization::Localizator;

namespace {
void SetShown(engine::GameObject* object, bool shown) {
    // Refresh runs on each half tact, so SetActive is called only when the state really changes.
    if (object != nullptr && object->activeSelf() != shown) object->SetActive(shown);
}
std::string MultiplyText(float multiply) {
    return engine::FormatOrKeep(Localizator::localized("multiplicator"), {static_cast<double>(multiply)});
}
}  // namespace

void UIPrestigeElement::Init() {
    prestigeSetup = PrestigeSetup::Instance();
    // The flag keeps a repeated Init from adding Refresh twice, which would flip the divider twice
    // per beat and stop the blinking.
    if (!isSubscribed) {
        Metronome::HalfTactPassedEvent.Add(this, &UIPrestigeElement::Refresh);
        isSubscribed = true;
    }
    Refresh();
}

void UIPrestigeElement::OnDestroy() {
    if (isSubscribed) Metronome::HalfTactPassedEvent.Remove(this, &UIPrestigeElement::Refresh);
    isSubscribed = false;
}

void UIPrestigeElement::PlaceGroups() {
    engine::ui::RectTransform* left = sideLeft.get();
    engine::ui::RectTransform* right = sideRight.get();
    // With index 3 the remainder is 1, so the button group takes sideRight and the extra group
    // sideLeft; index 4 leaves the sides as they are.
    if (index % 2 != 0) std::swap(left, right);
    const auto place = [](engine::ui::RectTransform* group, const engine::ui::RectTransform* side) {
        if (group == nullptr || side == nullptr) return;
        group->SetAnchorMin(side->anchorMin());
        group->SetAnchorMax(side->anchorMax());
        group->SetPivot(side->pivot());
        group->SetSizeDelta(side->sizeDelta());
        group->SetAnchoredPosition(side->anchoredPosition());
    };
    place(buttonGroup.get(), left);
    place(extraGroup.get(), right);
}

void UIPrestigeElement::Refresh() {
    if (!gameObject()->activeInHierarchy()) {
        // The ladder is closed: nothing of the row is seen, and its showing (Init) draws it whole. Only the
        // countdown's blinking divider keeps its beat, so the row shows it as if it had drawn all along.
        if (PrestigeLadder::IsOfferedAndBlocked(index)) isDividerDots = !isDividerDots;
        return;
    }
    const PrestigeLadder::Step step = PrestigeLadder::StepOf(index);
    PlaceGroups();
    if (levelLabel)
        levelLabel->text =
            engine::FormatOrKeep(Localizator::localized("level"), {static_cast<int64_t>(step.requiredLevel)});
    if (carreerHeader) carreerHeader->text = Localizator::localized(step.headerKey);
    if (carreerName) carreerName->text = Localizator::localized(step.nameKey);
    if (multiplyLabel) multiplyLabel->text = MultiplyText(step.multiply);

    if (button) {
        if (step.offered) {
            button->Show();
            button->SetText(MultiplyText(step.multiply));
            // A blocked offer keeps its button in sight but inactive, while timeLabel below shows
            // the countdown.
            if (step.blocked) {
                button->Deactivate(false);
            } else {
                button->Activate();
            }
        } else {
            button->Hide();
        }
    }
    SetShown(buttonShine.get(), step.offered && !step.blocked);
    SetShown(effect.get(), step.offered);
    if (iconExtra) SetShown(iconExtra->gameObject(), !step.offered);
    if (timeLabel) {
        SetShown(timeLabel->gameObject(), step.offered && step.blocked);
        if (step.offered && step.blocked) {
            // The text is built before the flag flips, so successive beats draw it with true,
            // false, true and so on.
            timeLabel->text = PrestigeLadder::BlockTimeText(isDividerDots);
            isDividerDots = !isDividerDots;
        }
    }
    // Looks the setup up again if Init found none; without one the pictures stay as they are.
    if (const PrestigeSetup* setup = prestigeSetup != nullptr ? prestigeSetup : PrestigeSetup::Instance()) {
        if (icon) {
            // The conditional binds looser than ||, so any one of the three flags is enough for
            // the step's own icon.
            const std::string picture =
                step.taken || step.passed || step.open ? setup->GetIcon(index) : setup->GetIconBlocked();
            if (!picture.empty()) icon->sprite = picture;
        }
        const std::string emoji = setup->GetEmojiIcon(index);
        for (auto& image : iconEmoji)
            if (image && !emoji.empty()) image->sprite = emoji;
        if (iconExtra) {
            const std::string extra = setup->GetExtraIcon(index, step.taken);
            if (!extra.empty()) iconExtra->sprite = extra;
            iconExtra->color = step.taken ? extraActiveColor : extraPassiveColor;
        }
    }
    if (pointImage) pointImage->color = step.taken ? pointActiveColor : pointPassiveColor;
    SetShown(checkedGraphic.get(), step.taken);
    SetShown(lockGraphic.get(), !(step.open || step.passed));
    if (progress) {
        // Type and direction are set along with the amount, so the bar does not depend on how the
        // image was configured.
        progress->type = engine::ui::ImageType::Filled;
        progress->fillMethod = engine::ui::FillMethod::Horizontal;
        progress->fillAmount = step.fill;
    }
}

void UIPrestigeElement::OnPrestigeButtonClick() {
    // The step is read again at the click, because the row on screen may be half a tact old.
    const PrestigeLadder::Step step = PrestigeLadder::StepOf(index);
    if (!step.offered || step.blocked) return;
    CustomeSoundController::PlayButton();
    if (button) button->Animate();
    if (UIController::instance != nullptr) {
        const PrestigeSetup* setup = PrestigeSetup::Instance();
        UIController::instance->OpenConfirmPrestigePopup(index,
                                                         setup ? setup->GetIcon(index) : std::string{});
    }
}
