#pragma once

#include <cstdint>
#include <string>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/wardrobe/BaseAvatar.h"
#include "ui/popups/BasePopup.h"

// What the player did with a viewer's offer (an analytics state).
enum class OfferType : int { None = 0, Shown = 1, Accepted = 2, Declined = 3 };

// A viewer's offer: a random person, a sum sized on the active income, a free take and a rewarded one.
// The sum is a whole double, never negative; each button shows what it pays.
class ViewerOfferPopup : public BasePopup {
  public:
    engine::Ref<engine::ui::Text> userNameLabel;
    engine::Ref<engine::ui::Text> moneyLabel;
    engine::Ref<engine::ui::Image> personIcon;
    int32_t rewardMultiply = 3;
    TAPCAST_FIELDS(ViewerOfferPopup, BasePopup, userNameLabel, moneyLabel, personIcon, rewardMultiply)
    TAPCAST_METHODS(ViewerOfferPopup, BasePopup, OnButtonClick, OnNo)

    double amount = 0;

    void Init() override;
    void OnShow() override { SendOffer(OfferType::Shown, 0, 1); }
    void OnRewardSuccess() override;
    void OnShadeClickHandler() override;
    void OnEscapeButtonClick() override;
    // The free take (the sponsor has none: it declines).
    virtual void OnButtonClick();
    void OnNo();

    // The drawn sum for this income factor range.
    static double DrawAmount(float min, float max);
    // A random nickname's text.
    static std::string DrawNickname();
    // The avatar catalogue the person's picture is drawn from.
    static BaseAvatar* baseAvatar() { return BaseAvatar::Instance(); }

  protected:
    // Whether a free take exists (the sponsor pays only after a video).
    virtual bool HasFreeTake() const { return true; }
    virtual void InitElements() = 0;
    // Draws the sum of this opening.
    virtual void InitMoney() = 0;
    virtual void RaiseTaken() = 0;
    // The free take's extras: its sound and burst, and the interstitial switch of its place.
    virtual void OnFreeTake() {}
    virtual bool IsShowAdsAfterTake() const { return false; }
    virtual const char* EventName() const = 0;
    void SendOffer(OfferType state, double soft, int32_t k) const;
    void ShowButtons();
};

class DonatePopup : public ViewerOfferPopup {
  public:
    static inline engine::Event<> OnGetDonateEvent;
    engine::Ref<engine::ui::Text> aboutLabel;
    TAPCAST_FIELDS(DonatePopup, ViewerOfferPopup, aboutLabel)

    // The donor's message of this opening.
    void InitAbout();

  protected:
    void InitElements() override;
    void InitMoney() override;
    void OnFreeTake() override;
    bool IsShowAdsAfterTake() const override;
    void RaiseTaken() override;
    const char* EventName() const override { return "Sub_Donation"; }
};

class SubscriberPopup : public ViewerOfferPopup {
  public:
    static inline engine::Event<> OnGetSubscriberEvent;
    TAPCAST_FIELDS(SubscriberPopup, ViewerOfferPopup)

  protected:
    void InitElements() override;
    void InitMoney() override;
    void OnFreeTake() override { MoneyEffectOn(); }
    bool IsShowAdsAfterTake() const override;
    void RaiseTaken() override;
    const char* EventName() const override { return "New_Sub"; }
};

class SponsorPopup : public ViewerOfferPopup {
  public:
    static inline engine::Event<> GetSponsorEvent;
    TAPCAST_FIELDS(SponsorPopup, ViewerOfferPopup)
    void OnButtonClick() override { OnEscapeButtonClick(); }
    void OnRewardSuccess() override;
    void OnShadeClickHandler() override;
    void OnEscapeButtonClick() override;

  protected:
    bool HasFreeTake() const override { return false; }
    void InitElements() override;
    void InitMoney() override;
    void RaiseTaken() override;
    const char* EventName() const override { return "New_Sponsor"; }
};
