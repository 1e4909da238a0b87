#include "ui/widgets/UIPrestigeElement.h"

#include "core/CustomeSoundController.h"
#include "core/Metronome.h"
#include "data/localization/Localizator.h"
#include "engine/Format.h"
#include "progression/prestige/PrestigeLadder.h"
#include "progression/prestige/PrestigeSetup.h"
#include "ui/UIController.h"

using Kestrova::Localization::Localizator;

namespace {
void SetShown(engine::GameObject* object, bool shown) {
    if (object != nullptr && object->activeSelf() != shown) object->SetActive(shown);
}
std::string MultiplyText(float multiply) {
    return engine::FormatOrKeep(Localizator::localized("multiplicator"), {static_cast<double>(multiply)});
}
}  // namespace

void UIPrestigeElement::Init() {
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

void UIPrestigeElement::Refresh() {
    const PrestigeLadder::Step step = PrestigeLadder::StepOf(index);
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
            if (step.blocked) {
                button->Deactivate(false);
            } else {
                button->Activate();
            }
        } else {
            button->Hide();
        }
    }
    if (timeLabel) {
        SetShown(timeLabel->gameObject(), step.offered && step.blocked);
        if (step.offered && step.blocked) {
            timeLabel->text = PrestigeLadder::BlockTimeText(isDividerDots);
            isDividerDots = !isDividerDots;
        }
    }
    if (icon) {
        const PrestigeSetup* setup = PrestigeSetup::Instance();
        if (setup != nullptr) {
            const std::string picture =
                step.taken || step.passed || step.open ? setup->GetIcon(index) : setup->GetIconBlocked();
            if (!picture.empty()) icon->sprite = picture;
        }
    }
    if (pointImage) pointImage->color = step.taken ? pointActiveColor : pointPassiveColor;
    SetShown(checkedGraphic.get(), step.taken);
    SetShown(lockGraphic.get(), !(step.open || step.passed));
    if (progress) {
        progress->type = engine::ui::ImageType::Filled;
        progress->fillMethod = engine::ui::FillMethod::Horizontal;
        progress->fillAmount = step.fill;
    }
}

void UIPrestigeElement::OnPrestigeButtonClick() {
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
