#include "ui/popups/SlotMachinePopup.h"

#include <cmath>
#include <cstdio>

#include "core/InternetConnection.h"
#include "core/Metronome.h"
#include "core/TimeSyncer.h"
#include "data/catalogues/SlotMachineResultInfo.h"
#include "data/catalogues/SlotMachineRewardTypes.h"
#include "data/config/RemoteConfig.h"
#include "data/helpers/Extensions.h"
#include "data/localization/LocalizeTextCulture.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "engine/Random.h"
#include "engine/ui/RectTransform.h"
#include "progression/slots/SlotMachineController.h"
#include "progression/slots/SlotMachineRewards.h"
#include "progression/wardrobe/VisualSetup.h"

namespace {

using Kestrova::Localization::Localizator;
constexpr float kTween = 0.25f;

PlayerSaveData::ResourcesDataWrapper* Resources() {
    return PlayerData::ResourcesWrapper();
}

int SpinMode() {
    const int mode = RemoteConfig::RemoteConfig::GetRouletteSpinType();
    return mode >= 0 && mode <= 2 ? mode : 0;
}

void Replace(std::string& text, std::string_view what, const std::string& with) {
    const auto at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
}

}  // namespace

// ---- the token balance ----

void SpinPanel::Show() {
    gameObject()->SetActive(true);
    if (!isSubscribed) {
        if (auto* r = Resources()) {
            r->OnCurrencyAddedEvent.Add(this, &SpinPanel::CurrencyHandler);
            r->OnCurrencyRemovedEvent.Add(this, &SpinPanel::CurrencyHandler);
            isSubscribed = true;
        }
    }
    Refresh();
}

void SpinPanel::Hide() {
    if (isSubscribed) {
        if (auto* r = Resources()) {
            r->OnCurrencyAddedEvent.RemoveAll(this);
            r->OnCurrencyRemovedEvent.RemoveAll(this);
        }
        isSubscribed = false;
    }
    gameObject()->SetActive(false);
}

void SpinPanel::Refresh() {
    const auto* r = Resources();
    if (spinCount && r) spinCount->SetText(Default::Extensions::Formatted(std::floor(r->SpinCurrency())));
}

void SpinPanel::CurrencyHandler(Data::CurrencyType type, double) {
    if (type == Data::CurrencyType::Spin) Refresh();
}

// ---- the spin shop ----

int BuySpinElement::bitzPrice() const {
    return RemoteConfig::RemoteConfig::GetSpinPrice(id);
}

void BuySpinElement::Init() {
    RefreshButton();
    if (button) {
        button->SetText("\u2666 " + Default::Extensions::Formatted(bitzPrice()));
    } else if (priceLabel) {
        priceLabel->SetText(Default::Extensions::Formatted(bitzPrice()));
    }
    if (infoLabel) infoLabel->SetText("x" + Default::Extensions::Formatted(amount));
}

void BuySpinElement::RefreshButton() {
    const auto* r = Resources();
    const int price = bitzPrice();
    const bool can = r != nullptr && price > 0 && r->IsEnoughCurrency(Data::CurrencyType::Hard, price);
    if (button) button->SetActive(can);
}

void BuySpinElement::Buy() {
    auto* controller = engine::GameObject::FindObjectOfType<SlotMachineController>();
    if (controller == nullptr || !controller->BuySpins(id, amount)) return;
    if (auto* shop = GetComponentInParent<BuySpinPopup>()) shop->Hide(false);
}

void BuySpinPopup::Show() {
    gameObject()->SetActive(true);
    engine::Transform& t = *transform();
    engine::Tweens::Kill(&t);
    t.SetLocalScale({0, 0, 0});
    engine::Tweens::Scale(t, 1.0f, kTween).SetEase(engine::Ease::OutBack);
    for (auto& row : spinElements)
        if (row) row->Init();
}

void BuySpinPopup::Hide(bool isForce) {
    engine::Transform& t = *transform();
    engine::Tweens::Kill(&t);
    if (isForce) {
        gameObject()->SetActive(false);
        return;
    }
    engine::Tweens::Scale(t, 0.0f, kTween)
        .SetEase(engine::Ease::InBack)
        .OnComplete([r = engine::Ref<BuySpinPopup>(this)] {
            if (r) r->gameObject()->SetActive(false);
        });
}

// ---- the reward panel ----

std::string SlotMachineRewardPopup::RewardText(int resultId, bool isPremium) {
    const auto* table = Data::SlotMachineResultInfo::Instance();
    const auto* types = Data::SlotMachineRewardTypes::Instance();
    const auto* result = table ? table->GetResultById(resultId) : nullptr;
    if (result == nullptr) return {};
    std::string text =
        types ? Localizator::localized(types->GetLocalizationKey(result->Type).value_or("")) : "";
    const double m = isPremium ? SlotMachineRewards::PremiumMultiplier : 1.0;
    switch (result->Type) {
        case Data::SlotMachineRewardType::Money:
        case Data::SlotMachineRewardType::MuchMoney:
            Replace(text, "{0}", "<sprite=0>");
            Replace(text, "{1}",
                    Default::Extensions::Formatted(
                        SlotMachineRewards::MoneyAmount(result->RewardValue, isPremium)));
            break;
        case Data::SlotMachineRewardType::Bitz:
            Replace(text, "{0}", "<sprite=1>");
            Replace(text, "{1}", Default::Extensions::Formatted(m * result->RewardValue));
            break;
        default:
            break;
    }
    return text;
}

void SlotMachineRewardPopup::Show(const std::vector<int>& rewardIdList, bool isPremium) {
    isPremiumRewards = isPremium;
    gameObject()->SetActive(true);
    if (rewardIdList.empty() || SlotMachineRewards::Current() < 0) {
        Hide();
        return;
    }
    Refresh(SlotMachineRewards::Current());
}

void SlotMachineRewardPopup::Refresh(int id) {
    if (content) {
        engine::Transform& t = *content->transform();
        engine::Tweens::Kill(&t);
        t.SetLocalScale({0, 0, 0});
        engine::Tweens::Scale(t, 1.0f, 0.5f);
    }
    if (rewardText) rewardText->SetText(RewardText(id, isPremiumRewards));
    const auto* table = Data::SlotMachineResultInfo::Instance();
    const auto* types = Data::SlotMachineRewardTypes::Instance();
    const auto* result = table ? table->GetResultById(id) : nullptr;
    if (effect) effect->SetActive(result != nullptr && result->Type != Data::SlotMachineRewardType::Money);
    if (icon && result && types) {
        std::string sprite = types->GetIcon(result->Type).value_or("");
        if (result->Type == Data::SlotMachineRewardType::Visual) sprite = "slot_gift";
        const auto slash = sprite.rfind('/');
        if (slash != std::string::npos) sprite = "slot_" + sprite.substr(slash + 1);
        icon->SetSprite(sprite);
    }
}

void SlotMachineRewardPopup::GetReward() {
    if (SlotMachineRewards::Current() < 0) {
        Hide();
        return;
    }
    (void)SlotMachineRewards::TakeNext();
    const int next = SlotMachineRewards::Current();
    if (next >= 0) {
        Refresh(next);
    } else {
        Hide();
    }
}

void SlotMachineRewardPopup::Hide() {
    gameObject()->SetActive(false);
}

// ---- the screen ----

SlotMachineController* SlotMachinePopup::Controller() const {
    return controller.get();
}

bool SlotMachinePopup::IsDefaultSlotMachine() const {
    if (SpinMode() != 0) return true;
    const auto* progress = PlayerData::ProgressWrapper();
    return progress == nullptr || progress->IsFreeSpinAvailable();
}

void SlotMachinePopup::Init() {
    controller =
        engine::Ref<SlotMachineController>(engine::GameObject::FindObjectOfType<SlotMachineController>());
    if (auto* c = Controller(); c && reelWindow) {
        if (c->AttachReels(reelWindow.get())) LayOutReels();
        isTimerAccesable = c->IsAccessable();
    }
    Subscribe();
    if (!isGlobalSubscribed) {
        isGlobalSubscribed = true;
        SlotMachineController::OnAccessableChangedEvent.Add(this,
                                                            &SlotMachinePopup::OnAccessableChangedHandler);
    }
    const auto* progress = PlayerData::ProgressWrapper();
    if (tutorialFinger) tutorialFinger->SetActive(progress != nullptr && !progress->IsSlotMachineUsed());
    if (rewardHeader) rewardHeader->SetText("");
    if (auto* t = transform()->Find("Reward/TakeButton"))
        if (auto* b = t->gameObject()->GetComponent<UIButtonSetup>())
            b->SetText(
                Kestrova::Localization::LocalizeTextCulture::ToUpper(Localizator::localized("collect")));
    CheckTimers();
    ApplyLook();
    if (light) light->Init();
    if (buySpinPopup) buySpinPopup->Hide(true);
    if (rewardPopup && SlotMachineRewards::Current() < 0) rewardPopup->Hide();
    const int mode = SpinMode();
    if (spinPanel) {
        if (mode == 0) {
            spinPanel->Hide();
        } else {
            spinPanel->Show();
        }
    }
    if (adsSpinPanel) {
        if (mode == 2) {
            adsSpinPanel->Activate();
        } else {
            adsSpinPanel->Deactivate();
            adsSpinPanel->Hide();
        }
    }
    CloseButtonsSetActive(!Controller() || !Controller()->slotMachine ||
                          Controller()->slotMachine->IsReady());
}

void SlotMachinePopup::LayOutReels() {
    auto* c = Controller();
    if (!c || !c->slotMachine || !c->layout()) return;
    const auto& slots = c->slotMachine->slots();
    const auto& cells = c->layout()->cellsSettings();
    const float pitch = cells.CellSize.x + cells.Spacing;
    const float n = static_cast<float>(slots.size());
    float height = 0.0f;
    if (auto* window = dynamic_cast<engine::ui::RectTransform*>(reelWindow->transform()))
        height = window->sizeDelta().y;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i]) continue;
        if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(slots[i]->transform())) {
            rect->SetAnchoredPosition({(static_cast<float>(i) - (n - 1.0f) / 2.0f) * pitch, 0.0f});
            rect->SetSizeDelta({cells.CellSize.x, height > 0 ? height : cells.CellSize.y * 3});
        }
    }
}

void SlotMachinePopup::Subscribe() {
    if (isSubscribed) return;
    isSubscribed = true;
    if (auto* c = Controller(); c && c->slotMachine) {
        c->slotMachine->OnStartSpinEvent.Add(this, &SlotMachinePopup::OnStartSpinHandler);
        c->slotMachine->OnSlotStartSpinEvent.Add(this, &SlotMachinePopup::OnSlotStartSpinHandler);
        c->slotMachine->OnResultEvent.Add(this, &SlotMachinePopup::OnResultHandler);
    }
    Metronome::HalfTactPassedEvent.Add(this, &SlotMachinePopup::CheckTimers);
    SlotMachineController::OnSlotMachineViewChangedEvent.Add(this, &SlotMachinePopup::OnViewChangedHandler);
    SlotMachineController::OnShowRewardEvent.Add(this, &SlotMachinePopup::OnShowRewardHandler);
    SlotMachineController::OnBuySpinPopupRequestEvent.Add(this, &SlotMachinePopup::OnBuySpinRequestHandler);
}

void SlotMachinePopup::Unsubscribe() {
    if (!isSubscribed) return;
    isSubscribed = false;
    if (auto* c = Controller(); c && c->slotMachine) {
        c->slotMachine->OnStartSpinEvent.RemoveAll(this);
        c->slotMachine->OnSlotStartSpinEvent.RemoveAll(this);
        c->slotMachine->OnResultEvent.RemoveAll(this);
    }
    Metronome::HalfTactPassedEvent.RemoveAll(this);
    SlotMachineController::OnSlotMachineViewChangedEvent.RemoveAll(this);
    SlotMachineController::OnShowRewardEvent.RemoveAll(this);
    SlotMachineController::OnBuySpinPopupRequestEvent.RemoveAll(this);
}

void SlotMachinePopup::OnDefaultHide() {
    Unsubscribe();
    SetArrowShaking(false);
    if (spinPanel && SpinMode() != 0) spinPanel->Hide();
    if (adsSpinPanel) adsSpinPanel->Deactivate();
}

void SlotMachinePopup::OnDestroy() {
    Unsubscribe();
    if (isGlobalSubscribed) SlotMachineController::OnAccessableChangedEvent.RemoveAll(this);
    isGlobalSubscribed = false;
    BasePopup::OnDestroy();
}

// The back key leaves through the controller, which keeps the player here while the reels turn.
// The machine answers the back key itself, closing its premium offer first when that is open; answering
// here too would close the machine under the offer.
void SlotMachinePopup::OnEscapeButtonClick() {
    if (Controller() == nullptr) Hide();
}

void SlotMachinePopup::OnApplicationFocus(bool focused) {
    if (!focused) {
        isTimeCheckedAfterFocus = false;
        return;
    }
    isTimeCheckedAfterFocus = true;
}

void SlotMachinePopup::TrySpin() {
    if (auto* c = Controller()) c->TrySpin();
}

void SlotMachinePopup::CloseSlotMachinePopup() {
    if (auto* c = Controller()) {
        c->CloseSlotMachinePopup();
    } else {
        Hide();
    }
}

void SlotMachinePopup::OpenBuySpinPopup() {
    if (auto* c = Controller()) c->OpenBuySpinPopup();
}

void SlotMachinePopup::CheckTimers() {
    if (!isTimeCheckedAfterFocus || !timer) return;
    const std::string divider = bit ? " " : ":";
    bit = !bit;
    if (!isTimerAccesable) {
        timer->SetText(Localizator::localized(InternetConnection::IsConnectedNow() ? "invalid_date_info"
                                                                                   : "no_internet_info"));
        return;
    }
    const auto* progress = PlayerData::ProgressWrapper();
    if (progress == nullptr || progress->IsFreeSpinAvailable() ||
        !progress->IsTimeLeftForFreeSpinPositive()) {
        timer->SetText("");
        return;
    }
    // Whole hours, so a lock longer than a day still reads right.
    const auto left = static_cast<long long>(progress->GetTimeLeftForFreeSpin().count());
    char clock[48];
    std::snprintf(clock, sizeof clock, "%02lld%s%02lld%s%02lld", left / 3600, divider.c_str(),
                  (left / 60) % 60, divider.c_str(), left % 60);
    timer->SetText(Localizator::localized("spin_free") + " " + clock);
}

void SlotMachinePopup::RefreshLever(bool isSimple) {
    if (leverSimple) leverSimple->SetActive(isSimple);
    if (leverPremium) leverPremium->SetActive(!isSimple);
}

void SlotMachinePopup::ApplyLook() {
    const bool simple = IsDefaultSlotMachine();
    RefreshLever(simple);
    if (frame) frame->color = simple ? defaultColor : premiumColor;
}

void SlotMachinePopup::CloseButtonsSetActive(bool active) {
    for (auto& b : closeButtons)
        if (b) b->SetActive(active);
}

void SlotMachinePopup::SetArrowShaking(bool on) {
    if (!arrow) return;
    engine::Transform& t = *arrow->transform();
    if (on == isArrowAnimated) return;
    isArrowAnimated = on;
    engine::Tweens::Kill(&t);
    if (!on) {
        t.SetLocalEulerAngles({0, 0, 0});
        return;
    }
    t.SetLocalEulerAngles({0, 0, -shakingPower});
    engine::Tweens::LocalRotate(t, {0, 0, shakingPower}, kTween)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void SlotMachinePopup::OnStartSpinHandler() {
    CloseButtonsSetActive(false);
    if (tutorialFinger) tutorialFinger->SetActive(false);
    if (rewardHeader) rewardHeader->SetText("");
    auto* lever = IsDefaultSlotMachine() ? leverSimple.get() : leverPremium.get();
    if (lever) {
        if (auto* handle = lever->transform()->Find("Handle")) {
            engine::Transform& h = *handle;
            engine::Tweens::Kill(&h);
            h.SetLocalScale({1, 1, 1});
            engine::Tweens::ScaleY(h, -1.0f, 0.2f).SetLoops(2, engine::LoopType::Yoyo);
        }
    }
}

void SlotMachinePopup::OnSlotStartSpinHandler(int) {
    SetArrowShaking(true);
}

void SlotMachinePopup::OnResultHandler(const std::vector<int>& rewardIdList, bool isPremium) {
    CloseButtonsSetActive(true);
    const auto* table = Data::SlotMachineResultInfo::Instance();
    const auto* types = Data::SlotMachineRewardTypes::Instance();
    const auto* first = table && !rewardIdList.empty() ? table->GetResultById(rewardIdList.front()) : nullptr;
    if (rewardHeader && first && types) {
        rewardHeader->SetText(
            Localizator::localized(types->GetLocalizationHeaderKey(first->Type).value_or("")));
        rewardHeader->color = isPremium ? engine::Color::white() : engine::Color{1.0f, 0.824f, 0.29f, 1.0f};
    }
    SetArrowShaking(false);
}

void SlotMachinePopup::OnViewChangedHandler(SlotMachineView) {
    ApplyLook();
}

void SlotMachinePopup::OnAccessableChangedHandler(bool value) {
    isTimerAccesable = value;
}

void SlotMachinePopup::OnShowRewardHandler(const std::vector<int>& rewardIdList, bool isPremium) {
    if (rewardPopup) rewardPopup->Show(rewardIdList, isPremium);
}

void SlotMachinePopup::OnBuySpinRequestHandler() {
    if (buySpinPopup) buySpinPopup->Show();
}
