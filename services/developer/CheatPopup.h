#pragma once

// The developers' menu exists only in developer builds: a release build has neither its code nor its
// button.
#if defined(TAPCAST_DEVELOPER_BUILD)

#include <functional>

#include "data/save/SaveDataEnums.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "ui/popups/BasePopup.h"
#include "ui/widgets/UIButtonSetup.h"

// One button per cheat; each closes the menu first and applies its cheat once it has closed, so the
// effect is seen on the main screen.
class CheatPopup : public BasePopup {
  public:
    static inline engine::Event<> ActivateRateGameEvent;
    static inline engine::Event<> OnChallengeCallEvent;
    static inline engine::Event<> ReloadEvent;
    // The soft balance "all money" gives: huge, yet far enough from the largest double that later sums
    // and products stay finite, so the save never holds an infinity.
    static constexpr double kAllMoney = 1e250;

    engine::Ref<UIButtonSetup> interstitialButton;
    engine::Ref<UIButtonSetup> rewardButton;
    TAPCAST_FIELDS(CheatPopup, BasePopup, interstitialButton, rewardButton)
    TAPCAST_METHODS(CheatPopup, BasePopup, ShowSubscriberButton, ShowSponsorButton, ShowAdOfferButton,
                    ShowQuestionPopup, ShowDonatePopup, ShowConferencePopup, ShowMoneyBox, ShowRoulette,
                    GetMoney, GetMoneyByCPS60, GetFullMoneyBox, GetAllMoney, GetHardCurrency, Get10Levels,
                    ChangeSex, ChangeSkin, StartCustomization, StopPrestigeTimer, ClearFreeSpinBlockedTimer,
                    MinimizeFreeSpinBlockedTimer, DecrementSavedPlayDay, SwitchInterstitialBlocked,
                    SwitchFreeReward, NoAds, SwitchFPS, SwitchBoosterEnabling, Set60FPS, Set60FPSVSync,
                    ActivateRateGame, VoteChallenge, LoadBalanceAndReset)

    CheatPopup();
    static double cps();
    // The sex the player does not have.
    static Data::SexType OtherSexType();

    void Init() override { Setup(); }
    void Setup();
    void ClosePopup(std::function<void()> onClosed) { HideDefault(std::move(onClosed)); }

    void ShowSubscriberButton();
    void ShowSponsorButton();
    void ShowAdOfferButton();
    void ShowQuestionPopup();
    void ShowDonatePopup();
    void ShowConferencePopup();
    void ShowMoneyBox();
    void ShowRoulette();
    void GetMoney();
    void GetMoneyByCPS(int value);
    void GetMoneyByCPS60() { GetMoneyByCPS(60); }
    void GetFullMoneyBox();
    void GetAllMoney();
    void GetHardCurrency();
    void Get10Levels();
    void ChangeSex();
    void ChangeSkin();
    void StartCustomization();
    void StopPrestigeTimer();
    void ClearFreeSpinBlockedTimer();
    void MinimizeFreeSpinBlockedTimer();
    void DecrementSavedPlayDay();
    void SwitchInterstitialBlocked();
    void SwitchFreeReward();
    void NoAds();
    void SwitchFPS();
    void SwitchBoosterEnabling();
    // These two act at once; the menu stays open.
    void Set60FPS();
    void Set60FPSVSync();
    void ActivateRateGame();
    void VoteChallenge();
    void LoadBalanceAndReset();
};

#endif
