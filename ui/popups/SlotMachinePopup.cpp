/*
 * Runs the slot machine screen with its token balance, spin shop and reward panel. Button presses
 * go to SlotMachineController, and the screen reacts to the events that come back: a spin start
 * locks the close buttons and starts the arrow, a result undoes that and names the win, and a
 * reward event opens the reward panel. Init has to find the controller before it subscribes,
 * because the reel events belong to the controller's machine. Rewards are read from
 * SlotMachineRewards rather than held here, so the panel can be filled again from what is still
 * pending. The remote spin mode and the free-spin state together choose between the default and
 * the premium look.
 */
#include "ui/popups/SlotMachinePopup.h"

#include <cmath>
#include <cstdio>

#include "core/CustomeSoundController.h"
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
// Shared by the shop's open and close scaling and by one sweep of the arrow, so changing it alters
// all three.
constexpr float kTween = 0.25f;

// May be null, so callers test the result before they use it.
PlayerSaveData::ResourcesDataWrapper* Resources() {
    return PlayerData::ResourcesWrapper();
}

// A remote value outside 0 to 2 falls back to 0, so both 3 and -1 give mode 0. The rest of the
// code can then compare against these three modes without a further check.
int SpinMode() {
    const int mode = RemoteConfig::RemoteConfig::GetRouletteSpinType();
    return mode >= 0 && mode <= 2 ? mode : 0;
}

// Replaces the first match only. A translation that lacks the placeholder is left as it is, so a
// missing "{0}" costs the icon but not the text.
void Replace(std::string& text, std::string_view what, const std::string& with) {
    const auto at = text.find(what);
    if (at != std::string::npos) text.replace(at, what.size(), with);
}

}  // namespace

// ---- the token balance ----

void SpinPanel::Show() {
    // Showing the panel twice adds the handlers once. When there is no save wrapper yet the flag
    // stays false, so a later Show tries to subscribe again.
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

// Also runs from OnDestroy, so the save's currency events do not keep a handler to a destroyed
// panel.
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
    // Fractions are cut rather than rounded: a balance of 2.9 shows as 2, so the label never
    // promises a token that is not complete.
    if (spinCount && r) spinCount->SetText(Default::Extensions::Formatted(std::floor(r->SpinCurrency())));
}

// Both the added and the removed event land here. The amount is ignored because Refresh reads the
// whole balance again, which keeps the label right whatever the size or sign of the change.
void SpinPanel::CurrencyHandler(Data::CurrencyType type, double) {
    if (type == Data::CurrencyType::Spin) Refresh();
}

// ---- the spin shop ----

int BuySpinElement::bitzPrice() const {
    return RemoteConfig::RemoteConfig::GetSpinPrice(id);
}

// Called for each row whenever the shop opens, so the price and the button state come from the
// current remote config and balance. The separate price label is filled only when the row has no
// button to carry the price.
void BuySpinElement::Init() {
    RefreshButton();
    if (button) {
        // The button's face carries the bitz picture beside the price.
        button->SetText(Default::Extensions::Formatted(bitzPrice()));
    } else if (priceLabel) {
        priceLabel->SetText(Default::Extensions::Formatted(bitzPrice()));
    }
    if (infoLabel) infoLabel->SetText("x" + Default::Extensions::Formatted(amount));
}

void BuySpinElement::RefreshButton() {
    const auto* r = Resources();
    const int price = bitzPrice();
    // A price of zero or less counts as not for sale, so a missing or broken remote price disables
    // the row instead of offering free tokens.
    const bool can = r != nullptr && price > 0 && r->IsEnoughCurrency(Data::CurrencyType::Hard, price);
    if (button) button->SetActive(can);
}

// The shop closes only when the controller reports a purchase; a refused one leaves it open so
// that another offer can be picked.
void BuySpinElement::Buy() {
    auto* controller = engine::GameObject::FindObjectOfType<SlotMachineController>();
    if (controller == nullptr || !controller->BuySpins(id, amount)) return;
    if (auto* shop = GetComponentInParent<BuySpinPopup>()) shop->Hide(false);
}

void BuySpinPopup::Show() {
    gameObject()->SetActive(true);
    // A closing tween may still be running and would switch the panel off at its end, so it is
    // killed before the panel grows again from zero.
    engine::Transform& t = *transform();
    engine::Tweens::Kill(&t);
    t.SetLocalScale({0, 0, 0});
    engine::Tweens::Scale(t, 1.0f, kTween).SetEase(engine::Ease::OutBack);
    for (auto& row : spinElements)
        if (row) row->Init();
}

// With isForce the panel goes at once, as Init needs when the screen is being set up. Otherwise it
// shrinks first and stays active until the tween completes.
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
            // The callback runs up to 0.25 seconds later, when the popup may already be destroyed,
            // so it holds a Ref and tests it instead of using a raw pointer.
            if (r) r->gameObject()->SetActive(false);
        });
}

// ---- the reward panel ----

std::string SlotMachineRewardPopup::RewardText(int resultId, bool isPremium) {
    // An id that is not in the table gives an empty string. A missing type table only empties the
    // template, and the replacements below then find nothing to replace.
    const auto* table = Data::SlotMachineResultInfo::Instance();
    const auto* types = Data::SlotMachineRewardTypes::Instance();
    const auto* result = table ? table->GetResultById(resultId) : nullptr;
    if (result == nullptr) return {};
    std::string text =
        types ? Localizator::localized(types->GetLocalizationKey(result->Type).value_or("")) : "";
    // Used for Bitz alone. Money passes the premium flag to MoneyAmount instead, so multiplying
    // there as well would apply the premium factor outside that calculation.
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

// The list passed in decides only whether there is anything to show; the reward on display and the
// remaining ids come from SlotMachineRewards. If either source is empty the panel closes again
// through Hide, which also clears the ids.
void SlotMachineRewardPopup::Show(const std::vector<int>& rewardIdList, bool isPremium) {
    isPremiumRewards = isPremium;
    gameObject()->SetActive(true);
    rewardIds = SlotMachineRewards::Pending();
    if (rewardIdList.empty() || SlotMachineRewards::Current() < 0) {
        Hide();
        return;
    }
    if (content) content->Refresh(SlotMachineRewards::Current(), isPremiumRewards);
}

std::string SlotMachineRewardPopupContent::BonusItemIcon() {
    const VisualSetup* setup = VisualSetup::Current();
    auto* progress = PlayerData::ProgressWrapper();
    if (setup != nullptr && progress != nullptr) {
        // Asks for the icon of item 200 in the visual slot that is next in line. An empty answer
        // falls through to the plain gift box.
        std::string icon = setup->GetItemIcon(progress->Visuals().GetNextVisualType(), 200);
        if (!icon.empty()) return icon;
    }
    return "slot_gift";
}

// Runs for the first reward and again after each one taken, so the old scale tween is killed and
// the pop-in restarts from zero every time.
void SlotMachineRewardPopupContent::Refresh(int id, bool isPremium) {
    engine::Transform& t = *transform();
    engine::Tweens::Kill(&t);
    t.SetLocalScale({0, 0, 0});
    engine::Tweens::Scale(t, 1.0f, 0.5f);
    if (textMeshContainer)
        if (auto* text = textMeshContainer->GetComponentInChildren<engine::ui::Text>())
            text->SetText(SlotMachineRewardPopup::RewardText(id, isPremium));
    const auto* table = Data::SlotMachineResultInfo::Instance();
    const auto* types = Data::SlotMachineRewardTypes::Instance();
    const auto* result = table ? table->GetResultById(id) : nullptr;
    // An unknown id gets no glow. MuchMoney does get one, since only the plain Money type is
    // excluded.
    if (effect) effect->SetActive(result != nullptr && result->Type != Data::SlotMachineRewardType::Money);
    if (icon && result && types) {
        std::string sprite = types->GetIcon(result->Type).value_or("");
        // A gift box shows the bonus item it opens (the next slot's item 200); the plain box while that has
        // no picture.
        if (result->Type == Data::SlotMachineRewardType::Visual) sprite = BonusItemIcon();
        // Keeps the last part of a path and adds the prefix: "a/b/coin" becomes "slot_coin". A
        // name without a slash is used unchanged, so the fallback "slot_gift" does not become
        // "slot_slot_gift".
        const auto slash = sprite.rfind('/');
        if (slash != std::string::npos) sprite = "slot_" + sprite.substr(slash + 1);
        icon->SetSprite(sprite);
    }
    CustomeSoundController::PlayPopupOpen();
}

// Money and hard currency burst with their effect; the co-stream bonus and a bonus item chime.
void SlotMachineRewardPopup::PlayGrantCues(int resultId, bool bonusWasLocked) {
    // Works from the id that was granted, not from the reward now current, because TakeNext has
    // already moved on by the time this runs.
    const auto* table = Data::SlotMachineResultInfo::Instance();
    const auto* result = table ? table->GetResultById(resultId) : nullptr;
    if (result == nullptr) return;
    switch (result->Type) {
        case Data::SlotMachineRewardType::Money:
        case Data::SlotMachineRewardType::MuchMoney:
            CustomeSoundController::PlayMoneyBoom();
            if (moneyEffect) moneyEffect->Play();
            break;
        case Data::SlotMachineRewardType::Bitz:
            CustomeSoundController::PlayMoneyBoom();
            if (bitzEffect) bitzEffect->Play();
            break;
        case Data::SlotMachineRewardType::Stream:
            CustomeSoundController::PlaySlotMachineTakeReward();
            break;
        case Data::SlotMachineRewardType::Visual:
            // A visual reward chimes only if some bonus was still locked before the grant; with
            // none left to unlock it stays silent.
            if (bonusWasLocked) CustomeSoundController::PlaySlotMachineTakeReward();
            break;
    }
}

// Grants one reward per press. With two pending, the first press grants the first and shows the
// second, and the second press grants that one and closes the panel.
void SlotMachineRewardPopup::GetReward() {
    if (SlotMachineRewards::Current() < 0) {
        Hide();
        return;
    }
    auto* progress = PlayerData::ProgressWrapper();
    // Read before TakeNext, because the grant can itself unlock the last bonus and the answer
    // afterwards would be wrong for the sound.
    const bool bonusWasLocked = progress != nullptr && progress->Visuals().IsAnyBonusLocked();
    const int granted = SlotMachineRewards::TakeNext();
    PlayGrantCues(granted, bonusWasLocked);
    // The copy is taken again after the grant so that currentRewardIdList no longer holds the
    // reward just taken.
    rewardIds = SlotMachineRewards::Pending();
    const int next = SlotMachineRewards::Current();
    if (next >= 0) {
        if (content) content->Refresh(next, isPremiumRewards);
    } else {
        Hide();
    }
}

void SlotMachineRewardPopup::Hide() {
    rewardIds.clear();
    gameObject()->SetActive(false);
}

// ---- the screen ----

SlotMachineController* SlotMachinePopup::Controller() const {
    return controller.get();
}

// True in modes 1 and 2 whatever the save says. In mode 0 it holds while the free spin is
// available, so the premium look appears once that spin is used up. Without progress data the
// default look is chosen.
bool SlotMachinePopup::IsDefaultSlotMachine() const {
    if (SpinMode() != 0) return true;
    const auto* progress = PlayerData::ProgressWrapper();
    return progress == nullptr || progress->IsFreeSpinAvailable();
}

// The controller is looked up first because Subscribe attaches to its machine. Both subscribe
// calls guard themselves with a flag, so running Init again does not double the handlers.
void SlotMachinePopup::Init() {
    BasePopup::Init();
    controller =
        engine::Ref<SlotMachineController>(engine::GameObject::FindObjectOfType<SlotMachineController>());
    if (auto* c = Controller(); c && reelWindow) {
        // The reels are placed only when AttachReels returns true; otherwise their present layout
        // is kept.
        if (c->AttachReels(reelWindow.get())) LayOutReels();
        isTimerAccesable = c->IsAccessable();
    }
    Subscribe();
    SubscribeGlobal();
    CheckTutorialFinger();
    RefreshRewardHeader("");
    if (auto* t = transform()->Find("Reward/TakeButton"))
        if (auto* b = t->gameObject()->GetComponent<UIButtonSetup>())
            b->SetText(
                Kestrova::Localization::LocalizeTextCulture::ToUpper(Localizator::localized("collect")));
    CheckTimers();
    InitSlotMachineChangableViewList();
    RefreshLever(IsDefaultSlotMachine());
    ApplyLook();
    // The rest position must be stored before any shaking, since ShakeArrow measures from it.
    // OnDefaultHide puts the arrow back there, so a later Init reads the same place.
    if (arrow) arrowDefaultPosition = arrow->transform()->localPosition();
    SetStepAnimationsObjectsActive();
    if (light) light->Init();
    if (buySpinPopup) buySpinPopup->Hide(true);
    // Rewards left over from an earlier spin keep the panel from being hidden here, so they can
    // still be taken.
    if (rewardPopup && SlotMachineRewards::Current() < 0) rewardPopup->Hide();
    InitSpinPanel();
    InitAdsSpinPanel();
    // While the machine is not ready the close buttons stay hidden. With no controller or machine
    // they are shown, so the player can still leave.
    CloseButtonsSetActive(!Controller() || !Controller()->slotMachine ||
                          Controller()->slotMachine->IsReady());
}

// Kept apart from Subscribe because it outlives hiding: it ends in OnDestroy, so a change of
// access that arrives while the screen is hidden still reaches isTimerAccesable.
void SlotMachinePopup::SubscribeGlobal() {
    if (isGlobalSubscribed) return;
    isGlobalSubscribed = true;
    SlotMachineController::OnAccessableChangedEvent.Add(this, &SlotMachinePopup::OnAccessableChangedHandler);
}

void SlotMachinePopup::UnsubscribeGlobal() {
    if (!isGlobalSubscribed) return;
    isGlobalSubscribed = false;
    SlotMachineController::OnAccessableChangedEvent.RemoveAll(this);
}

void SlotMachinePopup::CheckTutorialFinger() {
    const auto* progress = PlayerData::ProgressWrapper();
    if (tutorialFinger) tutorialFinger->SetActive(progress != nullptr && !progress->IsSlotMachineUsed());
}

// The child views are collected once, but each call sets them to the current look again.
void SlotMachinePopup::InitSlotMachineChangableViewList() {
    if (!isViewListCollected) {
        isViewListCollected = true;
        for (auto* view : GetComponentsInChildren<SlotMachineChangableView>(true))
            changableViews.emplace_back(view);
    }
    const bool premium = SpinMode() == 0 && !IsDefaultSlotMachine();
    for (auto& view : changableViews)
        if (view) view->Init(premium ? SlotMachineView::Premium : SlotMachineView::Default);
}

void SlotMachinePopup::SetStepAnimationsObjectsActive() {
    const bool simple = IsDefaultSlotMachine();
    for (auto& a : animationsSimple)
        if (a) a->gameObject()->SetActive(simple);
    for (auto& a : animationsPremium)
        if (a) a->gameObject()->SetActive(!simple);
}

// Plays or stops the frame animations of the current look together with those shared by both
// looks. The list of the other look is not touched.
void SlotMachinePopup::SetStepAnimationsActive(bool active) {
    auto apply = [active](const std::vector<engine::Ref<StepAnimation>>& list) {
        for (const auto& a : list) {
            if (!a) continue;
            if (active) {
                a->Play();
            } else {
                a->Stop();
            }
        }
    };
    apply(IsDefaultSlotMachine() ? animationsSimple : animationsPremium);
    apply(animations);
}

void SlotMachinePopup::InitSpinPanel() {
    if (!spinPanel) return;
    if (SpinMode() == 0) {
        spinPanel->Hide();
    } else {
        spinPanel->Show();
    }
}

// Only mode 2 uses this panel. In the other modes it is deactivated and then hidden as well.
void SlotMachinePopup::InitAdsSpinPanel() {
    if (!adsSpinPanel) return;
    if (SpinMode() == 2) {
        adsSpinPanel->Activate();
    } else {
        adsSpinPanel->Deactivate();
        adsSpinPanel->Hide();
    }
}

void SlotMachinePopup::RefreshRewardHeader(const std::string& text) {
    if (rewardHeader) rewardHeader->SetText(text);
}

void SlotMachinePopup::SetRewardHeaderColor(engine::Color colour) {
    if (rewardHeader) rewardHeader->color = colour;
}

// The offset is taken from the stored rest position, not from the present one, so the trembling
// cannot drift away. With the default power of 8 each axis stays within 8 units of rest.
void SlotMachinePopup::ShakeArrow() {
    if (!arrow) return;
    engine::Transform& t = *arrow->transform();
    if (!isArrowAnimated) {
        t.SetLocalPosition(arrowDefaultPosition);
        return;
    }
    const float p = shakingPower;
    t.SetLocalPosition(arrowDefaultPosition +
                       engine::Vector3{engine::Random::Range(-p, p), engine::Random::Range(-p, p), 0.0f});
}

void SlotMachinePopup::Update() {
    // Only a swinging arrow moves; once it stops it is put back once, so an idle screen stays still.
    if (isArrowAnimated) {
        ShakeArrow();
        isArrowAtRest = false;
    } else if (!isArrowAtRest) {
        ShakeArrow();
        isArrowAtRest = true;
    }
}

void SlotMachinePopup::LayOutReels() {
    auto* c = Controller();
    if (!c || !c->slotMachine || !c->layout()) return;
    const auto& slots = c->slotMachine->slots();
    const auto& cells = c->layout()->cellsSettings();
    // Distance between the centres of neighbouring reels: one cell width plus the gap.
    const float pitch = cells.CellSize.x + cells.Spacing;
    const float n = static_cast<float>(slots.size());
    float height = 0.0f;
    if (auto* window = dynamic_cast<engine::ui::RectTransform*>(reelWindow->transform()))
        height = window->sizeDelta().y;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i]) continue;
        if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(slots[i]->transform())) {
            // Centres the row on the window. With a pitch of 100, three reels land at -100, 0 and
            // 100, and four at -150, -50, 50 and 150. An empty slot is skipped but still keeps its
            // place.
            rect->SetAnchoredPosition({(static_cast<float>(i) - (n - 1.0f) / 2.0f) * pitch, 0.0f});
            // A window without a usable height falls back to three cells, so the reels do not
            // collapse to nothing.
            rect->SetSizeDelta({cells.CellSize.x, height > 0 ? height : cells.CellSize.y * 3});
        }
    }
}

// Whatever is added here has to be removed in Unsubscribe, because the metronome and the static
// controller events can outlast this screen.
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
    // The controller or its machine may already be gone by now, and their events with them; the
    // static events below are removed in any case.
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
    // The swing has to be switched off before ShakeArrow is called, because ShakeArrow puts the
    // arrow back only when it is not animated. Calling it here avoids waiting for another Update.
    SetArrowShaking(false);
    ShakeArrow();
    SetStepAnimationsActive(false);
    if (spinPanel && SpinMode() != 0) spinPanel->Hide();
    if (adsSpinPanel && SpinMode() == 2) adsSpinPanel->Deactivate();
}

// Destruction may come without a hide, so the cleanup is repeated here; Unsubscribe does nothing
// if it has already run. The pending clock answer is dropped too, or it would call into a
// destroyed screen.
void SlotMachinePopup::OnDestroy() {
    Unsubscribe();
    UnsubscribeGlobal();
    if (isFocusSubscribed) TimeSyncer::OnSynchronizeResultEvent.RemoveAll(this);
    isFocusSubscribed = false;
    BasePopup::OnDestroy();
}

// The back key leaves through the controller, which keeps the player here while the reels turn.
// The machine answers the back key itself, closing its premium offer first when that is open; answering
// here too would close the machine under the offer.
void SlotMachinePopup::OnEscapeButtonClick() {
    if (Controller() == nullptr) Hide();
}

// The countdown freezes from a focus loss until the clock's next answer, which also says whether the
// machine may be used.
void SlotMachinePopup::OnApplicationFocus(bool focused) {
    if (!focused) {
        isTimeCheckedAfterFocus = false;
        return;
    }
    // Focus may return several times before the clock answers; the flag keeps it to one handler.
    if (isFocusSubscribed) return;
    isFocusSubscribed = true;
    TimeSyncer::OnSynchronizeResultEvent.Add(this, &SlotMachinePopup::OnSynchronizeResultHandler);
}

void SlotMachinePopup::OnSynchronizeResultHandler(bool result) {
    // The handler serves one answer and removes itself, and the next return of focus adds it
    // again.
    TimeSyncer::OnSynchronizeResultEvent.Remove(this, &SlotMachinePopup::OnSynchronizeResultHandler);
    isFocusSubscribed = false;
    isTimerAccesable = result;
    isTimeCheckedAfterFocus = true;
}

void SlotMachinePopup::TrySpin() {
    if (auto* c = Controller()) c->TrySpin();
}

// Without a controller the screen hides itself, so the close button still works.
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

// Runs from Init and on each half tact. While the clock is being checked after a focus loss it
// returns early, so the last text stays on display.
void SlotMachinePopup::CheckTimers() {
    if (!isTimeCheckedAfterFocus || !timer) return;
    // Flips on each call, so the separators alternate between a colon and a space and appear to
    // blink with the beat. The two characters may differ in width, which can shift the digits
    // slightly.
    const std::string divider = bit ? " " : ":";
    bit = !bit;
    // Access is tested before the save is read, since a countdown means nothing while the time
    // cannot be relied on. The message depends on whether there is a connection.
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
    // The time left is treated as seconds: 93784 gives 26 hours, 3 minutes and 4 seconds, shown as
    // "26:03:04". The hours are not wrapped at 24, while minutes and seconds are padded to two
    // digits.
    std::snprintf(clock, sizeof clock, "%02lld%s%02lld%s%02lld", left / 3600, divider.c_str(),
                  (left / 60) % 60, divider.c_str(), left % 60);
    timer->SetText(Localizator::localized("spin_free") + " " + clock);
}

void SlotMachinePopup::RefreshLever(bool isSimple) {
    if (leverSimple) leverSimple->SetActive(isSimple);
    if (leverPremium) leverPremium->SetActive(!isSimple);
}

void SlotMachinePopup::ApplyLook() {
    if (frame) frame->color = IsDefaultSlotMachine() ? defaultColor : premiumColor;
}

void SlotMachinePopup::CloseButtonsSetActive(bool active) {
    for (auto& b : closeButtons)
        if (b) b->SetActive(active);
}

void SlotMachinePopup::SetArrowShaking(bool on) {
    if (!arrow) return;
    engine::Transform& t = *arrow->transform();
    // Asking for the present state changes nothing, so a repeated call does not restart the swing
    // in the middle of a sweep.
    if (on == isArrowAnimated) return;
    isArrowAnimated = on;
    engine::Tweens::Kill(&t);
    if (!on) {
        t.SetLocalEulerAngles({0, 0, 0});
        return;
    }
    // Starts at one end and sweeps to the other, from -8 to 8 degrees by default, then back, 0.25
    // seconds each way. The loop has no end of its own and runs until the Kill above. It turns the
    // arrow while ShakeArrow moves it, so the two do not overwrite each other.
    t.SetLocalEulerAngles({0, 0, -shakingPower});
    engine::Tweens::LocalRotate(t, {0, 0, shakingPower}, kTween)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Yoyo);
}

void SlotMachinePopup::OnStartSpinHandler() {
    CloseButtonsSetActive(false);
    // A spin that starts is the machine's first use: the finger goes before the flag reaches the save.
    if (tutorialFinger) tutorialFinger->SetActive(false);
    RefreshRewardHeader("");
    // Picks the lever that belongs to the current look, the same choice Init makes through
    // RefreshLever.
    auto* lever = IsDefaultSlotMachine() ? leverSimple.get() : leverPremium.get();
    if (lever) {
        if (auto* handle = lever->transform()->Find("Handle")) {
            engine::Transform& h = *handle;
            engine::Tweens::Kill(&h);
            // A pull cut short leaves the handle partly flipped, so it is set upright before the
            // new one begins. The two yoyo loops take the vertical scale from 1 to -1 and back in
            // 0.4 seconds.
            h.SetLocalScale({1, 1, 1});
            engine::Tweens::ScaleY(h, -1.0f, 0.2f).SetLoops(2, engine::LoopType::Yoyo);
        }
    }
}

// Sent per reel, so the arrow is started by the first one and the later ones find it swinging
// already.
void SlotMachinePopup::OnSlotStartSpinHandler(int) {
    if (!isArrowAnimated) SetArrowShaking(true);
    SetStepAnimationsActive(true);
}

void SlotMachinePopup::OnResultHandler(const std::vector<int>& rewardIdList, bool isPremium) {
    CloseButtonsSetActive(true);
    const auto* table = Data::SlotMachineResultInfo::Instance();
    const auto* types = Data::SlotMachineRewardTypes::Instance();
    // Only the first reward names the win in the header. An empty list or an unknown id leaves the
    // header blank, as OnStartSpinHandler set it.
    const auto* first = table && !rewardIdList.empty() ? table->GetResultById(rewardIdList.front()) : nullptr;
    if (first && types)
        RefreshRewardHeader(
            Localizator::localized(types->GetLocalizationHeaderKey(first->Type).value_or("")));
    SetRewardHeaderColor(isPremium ? engine::Color::white() : engine::Color::black());
    SetArrowShaking(false);
    SetStepAnimationsActive(false);
}

// The header colour and the lever follow the view passed in, while the frame colour and the
// animation objects ask IsDefaultSlotMachine.
void SlotMachinePopup::OnViewChangedHandler(SlotMachineView view) {
    SetRewardHeaderColor(view == SlotMachineView::Premium ? engine::Color::white() : engine::Color::black());
    RefreshLever(view == SlotMachineView::Default);
    SetStepAnimationsObjectsActive();
    ApplyLook();
    for (auto& e : effect)
        if (e) e->Play();
    CustomeSoundController::PlayPopupOpen();
}

void SlotMachinePopup::OnAccessableChangedHandler(bool value) {
    // Only stores the flag; the text changes at the next CheckTimers call.
    isTimerAccesable = value;
}

void SlotMachinePopup::OnShowRewardHandler(const std::vector<int>& rewardIdList, bool isPremium) {
    if (rewardPopup) rewardPopup->Show(rewardIdList, isPremium);
}

void SlotMachinePopup::OnBuySpinRequestHandler() {
    if (buySpinPopup) buySpinPopup->Show();
}
