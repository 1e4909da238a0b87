#include "ui/UIController.h"

#include "progression/wardrobe/BaseAvatar.h"

#include <bit>
#include <cstdint>
#include <string>
#include <type_traits>

#include "core/CameraController.h"
#include "core/CustomeSoundController.h"
#include "core/FlyingVisualIcon.h"
#include "core/chat/ChatController.h"
#include "core/chat/CommentRateController.h"
#include "core/stream/StreamerEventController.h"
#include "core/InputController.h"
#include "data/config/Constants.h"
#include "data/helpers/Extensions.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ProgressTables.h"
#include "data/save/ResourcesDataWrapper.h"
#include "data/helpers/Vibrator.h"
#include "engine/Debug.h"
#include "engine/Format.h"
#include "engine/Input.h"
#include "engine/Preferences.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "services/AdsBehaviour.h"
#include "ui/widgets/UIHeightCorrector.h"

namespace {

constexpr float kButtonTweenTime = 0.25f;

void SetActive(const engine::Ref<engine::GameObject>& go, bool active) {
    if (go && go->activeSelf() != active) go->SetActive(active);
}

void SetText(const engine::Ref<engine::ui::Text>& label, std::string text) {
    if (label && label->text != text) label->SetText(std::move(text));
}

// A label's last number and its short form: the money and audience labels are refreshed many times a second,
// mostly with the numbers they already show, and the formatting was most of the refresh.
template <typename Number>
class ShortForm {
  public:
    const std::string& Of(Number value) {
        // Compared bit for bit, so 0 and -0 (or two NaNs) each keep their own text.
        const auto bits = std::bit_cast<Bits>(value);
        if (!known_ || bits != bits_) {
            bits_ = bits;
            text_ = Default::Extensions::Formatted(value);
            known_ = true;
        }
        return text_;
    }

  private:
    using Bits = std::conditional_t<sizeof(Number) == 8, std::uint64_t, std::uint32_t>;
    Bits bits_ = 0;
    bool known_ = false;
    std::string text_;
};

ShortForm<int64_t> softText, viewersText, subscribersText;
ShortForm<double> hardText, spinText;

}  // namespace

// ---- life cycle ----

void UIController::Init() {
    BaseController::Init();
    instance = this;
    SetEnabled(true);
    // Popups and modes belong to their scene: a new scene starts uncovered.
    openPopups_.clear();
    RefreshPopupBlocked();
    // The bar fills from the left; data cannot name an image's kind.
    if (levelProgress) {
        levelProgress->type = engine::ui::ImageType::Filled;
        levelProgress->fillMethod = engine::ui::FillMethod::Horizontal;
    }
    auto* progressData = PlayerData::ProgressWrapper();
    // A level's reward not taken in an earlier run is offered again by the same button.
    NewLevelButtonSetActive(progressData != nullptr &&
                            (progressData->IsLevelProgressFull() || progressData->HasPendingLevelReward()));
    UpdateLevelName();
    RefreshAll();
    canAnimation.clear();
    if (canTransform) {
        // The conference canvas is off at Init, so the can is looked through whether it shows or not.
        for (engine::Animation* animation : canTransform->GetComponentsInChildren<engine::Animation>(true))
            canAnimation.emplace_back(animation);
    }
    SetActiveGameUI(true);
    ButtonSetActive(buttonCloseDressRoom.get(), false);
    // A pending start customisation starts the cooldown when it closes (its OnActivateEvent).
    if (progressData == nullptr || !progressData->IsSelectCharacterActive()) StartBlockingClickRoutine();
    if (noAdsButton) noAdsButton->gameObject()->SetActive(false);
    if (noAds2Button) noAds2Button->gameObject()->SetActive(false);
    SetActive(slotMachineButton, useSlotMachine);
    InitNoAds();
    if (cheatButton) cheatButton->gameObject()->SetActive(false);
    InitBoosterButtons();
    CheckDiscordPopup();
    StartRoutine(InternetChecker());
}

void UIController::PostInit() {
    SwitchMainCanvasOn();
    InitMoneyBox();
    // After every controller's Init: the popup layer sets itself up (and hides its popups) in its own.
    CheckInternetConnectionAndTimeOnStart();
}

void UIController::Subscribe() {
    progress_ = PlayerData::ProgressWrapper();
    resources_ = PlayerData::ResourcesWrapper();
    if (progress_ != nullptr) {
        progress_->NewLevelAvailableEvent.Add(this, &UIController::NewLevelHandler);
        progress_->NewLevelEvent.Add(this, &UIController::UpdateLevelName);
    }
    PopupActive.Add(this, &UIController::PopupActivityHandler);
    if (resources_ != nullptr) resources_->OnSoftCurrencyChangedEvent.Add(this, &UIController::RefreshAll);
    CameraController::OnClickEvent.Add(this, &UIController::OnClick);
    Kestrova::Localization::Localizator::OnLanguageChanged.Add(this, &UIController::UpdateLevelName);
    InputController::OnEscapeButtonPressedEvent.Add(this, &UIController::OnEscapeButtonPressedHandler);
    FlyingVisualIcon::OnVisualUpdatedEvent.Add(this, &UIController::OnVisualUpdatedHandler);
    StreamerEventController::OnStreamEventChangedEvent.Add(this, &UIController::OnStreamEventChangedHandler);
    // Added before the scene's later controllers: the guest window reads the flag when the game closes.
    CommentRateController::OnActivateEvent.Add(this, &UIController::OnActivateRateGameEvent);
    SubscribeUpgrades();
    SubscribeGames();
    SubscribeStreamer();
    SubscribeNoAds();
    SubscribeStartup();
}

void UIController::UnSubscribe() {
    // A wrapper that was replaced since (the save reloaded) took its handlers with it.
    if (progress_ != nullptr && progress_ == PlayerData::ProgressWrapper()) {
        progress_->NewLevelAvailableEvent.Remove(this, &UIController::NewLevelHandler);
        progress_->NewLevelEvent.Remove(this, &UIController::UpdateLevelName);
    }
    PopupActive.Remove(this, &UIController::PopupActivityHandler);
    if (resources_ != nullptr && resources_ == PlayerData::ResourcesWrapper())
        resources_->OnSoftCurrencyChangedEvent.Remove(this, &UIController::RefreshAll);
    CameraController::OnClickEvent.Remove(this, &UIController::OnClick);
    Kestrova::Localization::Localizator::OnLanguageChanged.Remove(this, &UIController::UpdateLevelName);
    InputController::OnEscapeButtonPressedEvent.Remove(this, &UIController::OnEscapeButtonPressedHandler);
    FlyingVisualIcon::OnVisualUpdatedEvent.Remove(this, &UIController::OnVisualUpdatedHandler);
    StreamerEventController::OnStreamEventChangedEvent.Remove(this,
                                                              &UIController::OnStreamEventChangedHandler);
    CommentRateController::OnActivateEvent.Remove(this, &UIController::OnActivateRateGameEvent);
    UnSubscribeUpgrades();
    UnSubscribeGames();
    UnSubscribeStreamer();
    UnSubscribeNoAds();
    UnSubscribeStartup();
    progress_ = nullptr;
    resources_ = nullptr;
}

void UIController::OnDestroyCustom() {
    if (instance == this) instance = nullptr;
}

void UIController::OnDestroy() {
    BaseController::OnDestroy();
    if (instance == this) instance = nullptr;
}

// ---- modes ----

void UIController::RefreshPopupBlocked() {
    isPopupBlocked = !openPopups_.empty() || isconferenceopened || isDressingRoomActive ||
                     isStartCustomizationActive || isRateGameActive_;
}

void UIController::isConferenceOpened(bool value) {
    isconferenceopened = value;
    RefreshPopupBlocked();
    OnConferenceEvent.Invoke(value);
}

void UIController::IsDressingRoomActive(bool value) {
    isDressingRoomActive = value;
    RefreshPopupBlocked();
    OnDressingRoomActiveEvent.Invoke(value);
}

void UIController::IsStartCustomizationActive(bool value) {
    isStartCustomizationActive = value;
    RefreshPopupBlocked();
}

void UIController::IsRateGameActive(bool value) {
    isRateGameActive_ = value;
    RefreshPopupBlocked();
}

// ---- the tap road ----

void UIController::OnClick(engine::Vector3 mousePosition) {
    OnClickPositionEvent.Invoke(mousePosition);
    IncClickCounter();
    if (!isClickBlocked && engine::Input::touchCount() == 1) DoClick();
}

void UIController::IncClickCounter() {
    if (++clickCounter >= kClicksPerMaxEvent) {
        clickCounter = 0;
        OnMaxClickCountEvent.Invoke();
    }
}

void UIController::DoClick() {
    OnClickEvent.Invoke();
    currentTime = 0.0f;
}

void UIController::StartBlockingClickRoutine() {
    if (Data::Constants::clickDelay() == 0.0f) return;
    // One routine a scene: each more would count the same cooldown down again and shorten it.
    if (blockingRoutine_.isRunning()) return;
    blockingRoutine_ = StartRoutine(BlockingClickRoutine());
}

engine::Routine UIController::BlockingClickRoutine() {
    for (;;) {
        co_await engine::WaitForFixedUpdate();
        if (currentTime < Data::Constants::clickDelay()) {
            isClickBlocked = true;
            currentTime += engine::Time::fixedDeltaTime();
        } else {
            isClickBlocked = false;
        }
    }
}

void UIController::StartCustomizationActivateHandlerForTimers(bool active) {
    if (active) return;
    StartBlockingClickRoutine();
}

// ---- popups ----

engine::Component* UIController::ShowPopup(int32_t popupType) {
    if (!popupSeam.show) return nullptr;
    return popupSeam.show(popupType);
}

void UIController::PopupActivityHandler(int32_t popupType, bool active) {
    // Every open popup is counted, so the close of one never uncovers the room behind another.
    if (active) {
        ++openPopups_[popupType];
    } else if (auto it = openPopups_.find(popupType); it != openPopups_.end() && --it->second <= 0) {
        openPopups_.erase(it);
    }
    if (active && !isconferenceopened && !isRateGameActive_ && !isDressingRoomActive)
        CurrentPopupType = popupType;
    RefreshPopupBlocked();
    if ((popupType == kNewLevel || popupType == kNewRank) && !active) {
        NewLevelButtonSetActive(false);
        OnLevelUpClosedEvent.Invoke();
        CheckNewLevelButton();
    }
}

void UIController::OnEscapeButtonPressedHandler() {
    if (isDressingRoomActive || isconferenceopened || isStartCustomizationActive || isRateGameActive_) return;
    // The open popup takes the key itself; it stays listed until its close has finished.
    if (IsCountedPopupOpen() || !openPopups_.empty()) return;
    (void)OpenConfirmExitPopup();
}

bool UIController::IsNewRank() const {
    auto* progressData = PlayerData::ProgressWrapper();
    return progressData != nullptr && IsNewRank(progressData->Level());
}

bool UIController::IsNewRank(int level) const {
    auto* progressData = PlayerData::ProgressWrapper();
    auto* table = PlayerSaveData::ProgressTables::Table("Rank");
    if (progressData == nullptr || table == nullptr) return false;
    // Reached or passed: a rank whose popup never showed is still owed, never skipped.
    const int next = table->GetRankLevel("Rank", progressData->Rank() + 1);
    const int current = progressData->Rank() > 0 ? table->GetRankLevel("Rank", progressData->Rank()) : 0;
    return next > current && level >= next;
}

void UIController::OpenNewLevelPopup() {
    auto* progressData = PlayerData::ProgressWrapper();
    if (progressData == nullptr) return;
    // A reward still owed (the game was left before it was taken) is offered before any further level.
    const bool owed = progressData->HasPendingLevelReward();
    if (!owed && !progressData->IsLevelProgressFull()) return;
    // A refused request must not use the level up: the popup would never come back for it. The button the
    // press put away comes back for a later press.
    if (IsCountedPopupOpen()) {
        NewLevelButtonSetActive(true);
        return;
    }
    if (owed) {
        if (ShowPopup(progressData->IsPendingRankReward() ? kNewRank : kNewLevel) != nullptr)
            OnNewLevelPopupOpenedEvent.Invoke(progressData->Level());
        return;
    }
    // The popup reads the new level when it opens, so the level rises first.
    // A quest the new level completes would otherwise open its reward first and leave the level's popup
    // refused, the level taken and its reward lost; the quest reward waits until the level's popup closes.
    levelUpOpening_ = true;
    progressData->LevelUp();
    // The reward is the player's from now on: it stays in the save until one of the two popups pays it.
    const bool rank = IsNewRank();
    progressData->HoldLevelReward(progressData->Level(), rank);
    engine::Component* popup = ShowPopup(rank ? kNewRank : kNewLevel);
    levelUpOpening_ = false;
    if (popup == nullptr) {
        // Nothing showed it: a quest reward held for it shows now; the button goes, and comes back if the
        // next level is already full.
        GamesPopupActivityHandler(IsNewRank() ? kNewRank : kNewLevel, false);
        NewLevelButtonSetActive(false);
        CheckNewLevelButton();
        return;
    }
    OnNewLevelPopupOpenedEvent.Invoke(progressData->Level());
}

std::string UIController::GetRandomAvatar() {
    BaseAvatar* avatars = BaseAvatar::Instance();
    return avatars != nullptr ? avatars->GetRandomAvatar() : std::string();
}

// ---- canvases ----

void UIController::CanvasMainSetActive(bool active) {
    if (canvasMain) canvasMain->gameObject()->SetActive(active);
    // The chat lives on the main canvas: it shows and runs with it.
    if (ChatController* chat = ChatController::instance) {
        chat->UISetActive(active);
        // Back from a conference, the chat picks up on its own a moment later.
        if (active && isconferenceopened) return;
        if (chat->IsActive() != active) {
            if (active) {
                chat->StartChat();
            } else {
                chat->StopChat();
            }
        }
    }
}

void UIController::CanvasConferenceSetActive(bool active) {
    if (canvasConference) canvasConference->gameObject()->SetActive(active);
    for (const auto& go : mainSceneObjects) SetActive(go, !active);
    SetActive(sceneEnvironment, !active);
    for (const auto& go : conferenceSceneObjects) SetActive(go, active);
}

void UIController::SwitchMainCanvasOn() {
    CanvasConferenceSetActive(false);
    CanvasMainSetActive(true);
    HideCanWithAnimation();
}

void UIController::CanSetActive(bool active) {
    if (canTransform) canTransform->gameObject()->SetActive(active);
}

void UIController::ShowCanWithAnimation() {
    if (!canTransform) return;
    engine::Transform& can = *canTransform;
    can.gameObject()->SetActive(true);
    for (const auto& animation : canAnimation) {
        if (!animation) continue;
        animation->wrapMode = engine::WrapMode::Loop;
        animation->Play();
    }
    engine::Tweens::Kill(&can);
    can.SetLocalScale(engine::Vector3::zero());
    engine::Tweens::Scale(can, targetScalse, kButtonTweenTime).SetEase(engine::Ease::OutBack);
}

void UIController::HideCanWithAnimation() {
    if (!canTransform) return;
    engine::Transform& can = *canTransform;
    engine::Tweens::Kill(&can);
    can.SetLocalScale(engine::Vector3::one() * targetScalse);
    engine::Ref<engine::Transform> ref(&can);
    engine::Tweens::Scale(can, 0.0f, kButtonTweenTime).SetEase(engine::Ease::InBack).OnComplete([ref] {
        if (ref) ref->gameObject()->SetActive(false);
    });
}

// ---- the heads-up display ----

void UIController::RefreshAll() {
    RefreshCurrency();
    RefreshLevelProgress();
    RefreshViewers();
}

void UIController::RefreshCurrency() {
    auto* resources = PlayerData::ResourcesWrapper();
    if (resources == nullptr) return;
    const double soft = resources->SoftCurrency();
    const int64_t whole = soft >= 9.2e18 ? INT64_MAX : (soft <= 0.0 ? 0 : static_cast<int64_t>(soft));
    SetText(softCurrencyLabel, softText.Of(whole));
    SetText(hardCurrencyLabel, hardText.Of(resources->HardCurrency()));
    SetText(spinCurrencyLabel, spinText.Of(resources->SpinCurrency()));
}

void UIController::RefreshLevelProgress() {
    auto* progressData = PlayerData::ProgressWrapper();
    if (progressData == nullptr || !levelProgress) return;
    const float fill = static_cast<float>(progressData->GetLevelProgressNormalized());
    if (levelProgress->fillAmount != fill) levelProgress->SetFillAmount(fill);
}

void UIController::RefreshViewers() {
    auto* progressData = PlayerData::ProgressWrapper();
    if (progressData == nullptr) return;
    SetText(viewersLabel, viewersText.Of(progressData->GetRoundAudienceCount(Data::AudienceType::Viewers)));
    SetText(subscribersLabel,
            subscribersText.Of(progressData->GetRoundAudienceCount(Data::AudienceType::Subscribers)));
}

void UIController::UpdateLevelName() {
    auto* progressData = PlayerData::ProgressWrapper();
    if (progressData == nullptr) return;
    // The text comes from a downloadable table: a broken format shows as it is rather than failing.
    SetText(levelLabel, engine::FormatOrKeep(Kestrova::Localization::Localizator::localized("level"),
                                             {int64_t{progressData->Level()}}));
}

void UIController::NewLevelButtonSetActive(bool active) {
    SetActive(newLevelButton, active);
    SetActive(levelProgressGroup, !active);
    if (active) Kestrova::BuzzBridge::Vibrator::Vibrate(100);
}

void UIController::LevelProgressGroupSetActive(bool active) {
    SetActive(levelProgressGroup, active);
}

void UIController::NewLevelHandler(int nextLevel) {
    (void)nextLevel;
    NewLevelButtonSetActive(true);
    CustomeSoundController::PlayNewLevelReady();
}

void UIController::CheckNewLevelButton() {
    auto* progressData = PlayerData::ProgressWrapper();
    if (progressData == nullptr) return;
    if (progressData->GetLevelProgressNormalized() < 1.0 && !progressData->HasPendingLevelReward()) return;
    if (newLevelButton && newLevelButton->activeInHierarchy()) return;
    NewLevelHandler(progressData->Level() + 1);
}

// ---- game buttons and modes ----

void UIController::SetActiveGameUI(bool active, float delay) {
    (void)delay;
    ButtonSetActive(upgradeButtonsPanel.get(), active);
    ButtonSetActive(buttonLocations.get(), active);
    ButtonSetActive(buttonOpenDressRoom.get(), active);
    ButtonSetActive(buttonPrestige.get(), active);
    ButtonSetActive(currentNoAdsButton(), active);
    ButtonSetActive(buttonStore.get(), active);
    ButtonSetActive(slotMachineButton.get(), active);
}

void UIController::ButtonSetActive(engine::GameObject* button, bool active) {
    if (button == nullptr) return;
    engine::Transform& t = *button->transform();
    engine::Tweens::Kill(&t);
    if (active) {
        t.SetLocalScale(engine::Vector3::zero());
        engine::Tweens::Scale(t, 1.0f, kButtonTweenTime).SetEase(engine::Ease::OutBack);
    } else {
        t.SetLocalScale(engine::Vector3::one());
        engine::Tweens::Scale(t, 0.0f, kButtonTweenTime).SetEase(engine::Ease::InBack);
    }
}

void UIController::ButtonSetActive(engine::GameObject* button, bool active, float delay) {
    if (delay > 0.0f) {
        StartRoutine(DelayedButtonRoutine(engine::Ref<engine::GameObject>(button), active, delay));
    } else {
        ButtonSetActive(button, active);
    }
}

engine::Routine UIController::DelayedButtonRoutine(engine::Ref<engine::GameObject> button, bool active,
                                                   float delay) {
    co_await engine::WaitForSeconds(delay);
    if (button) ButtonSetActive(button.get(), active);
}

void UIController::ShakeButton(engine::GameObject* button) {
    if (button == nullptr) return;
    engine::Transform& t = *button->transform();
    engine::Tweens::Kill(&t);
    engine::Tweens::ShakeScale(t, 0.25f, {0.5f, 0.5f, 0.5f}, 10, 50.0f, true);
}

void UIController::OnVisualUpdatedHandler() {
    ShakeButton(buttonOpenDressRoom.get());
    CustomeSoundController::PlayAddNewVisualToDressRoomIcon();
}

void UIController::DressingRoomActivateHandler(bool active) {
    SetActiveGameUI(!active);
    IsDressingRoomActive(active);
    if (active) {
        ButtonSetActive(buttonCloseDressRoom.get(), true, 1.0f);
    } else {
        ButtonSetActive(buttonCloseDressRoom.get(), false);
    }
}

void UIController::StartCustomizationActivateHandler(bool active) {
    SetActiveGameUI(!active);
    SetActive(topPanel, !active);
    IsStartCustomizationActive(active);
    if (!active) StartBlockingClickRoutine();
}

void UIController::OnActivateRateGameEvent(bool active) {
    IsRateGameActive(active);
    SetActiveGameUI(!active);
    SetActive(topPanel, !active);
}

// ---- the bottom banner ----

void UIController::ShowBannerBottomOffset() {
    // The panels move only between touches: a press that began on a button is released over it, so the
    // banner arriving under a finger never swallows the press (it is asked again every second).
    if (engine::Input::touchCount() > 0 || engine::Input::GetMouseButton(0)) return;
    bannerOffsetShown_ = true;
    for (const auto& rect : bannerRect) {
        if (!rect || rect->offsetMin().y > 0.0f) continue;
        rect->SetOffsetMin({0.0f, CalculateShift(*rect)});
        rect->SetOffsetMax({0.0f, 0.0f});
    }
    // The popups stand above the banner too; their panels are fitted again when its height changed (it is
    // 0 until the banner has loaded).
    if (const auto* popups = UIHeightCorrectorForBanner::current;
        popups != nullptr && popups->appliedBannerSize() != AdsBehaviour::GetBannerHeightInPixels())
        UIHeightCorrectorForBanner::Refresh();
    OnBannerOffsetChangedEvent.Invoke();
}

float UIController::CalculateShift(const engine::ui::RectTransform& rect) const {
    Kestrova::IKestrova* plugin = Kestrova::KestrovaLocator::getPlugin();
    const float banner = plugin != nullptr ? plugin->GetBannerHeightInPixels() : 0.0f;
    const float screen = static_cast<float>(engine::Screen::height());
    if (!(screen > 0.0f)) return 0.0f;
    return banner * 1.05f / screen * (rect.rect().height * 1.01f);
}

float UIController::BannerLift() const {
    float lift = 0.0f;
    if (!bannerOffsetShown_) return lift;
    for (const auto& rect : bannerRect) {
        if (rect) lift = std::max(lift, rect->offsetMin().y);
    }
    return lift;
}

void UIController::ResetBannerOffset() {
    bannerOffsetShown_ = false;
    for (const auto& rect : bannerRect) {
        if (!rect) continue;
        rect->SetOffsetMin({0.0f, 0.0f});
        rect->SetOffsetMax({0.0f, 0.0f});
    }
    if (const auto* popups = UIHeightCorrectorForBanner::current;
        popups != nullptr && popups->appliedBannerSize() != 0.0f)
        UIHeightCorrectorForBanner::Reset();
    OnBannerOffsetChangedEvent.Invoke();
}

// ---- no-ads and developer buttons ----

engine::GameObject* UIController::currentNoAdsButton() const {
    const engine::Ref<engine::Transform>& button = useNoAds2 ? noAds2Button : noAdsButton;
    return button ? button->gameObject() : nullptr;
}

void UIController::InitNoAds() {
    if (noAdsButton) noAdsButton->gameObject()->SetActive(false);
    if (noAds2Button) noAds2Button->gameObject()->SetActive(false);
}

bool UIController::isNoAdsButtonUnblocked() {
    return engine::Preferences::GetInt("ShowInterstitial", 0) > 0;
}

void UIController::ShowCheatButton() {
    if (instance == nullptr) {
        engine::Debug::LogError("Only in Game scene");
        return;
    }
    if (instance->cheatButton) instance->cheatButton->gameObject()->SetActive(true);
}
