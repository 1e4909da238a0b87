#pragma once

#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"

#include "core/BaseController.h"

// The main-screen controller of a location scene: here the shared screen flags, the accepted tap and the
// bottom banner offset.
class UIController : public BaseController {
  public:
    // The live main-screen controller, or null between scenes.
    static inline UIController* instance = nullptr;
    // An accepted tap (outside the click cooldown, one finger on the screen).
    static inline engine::Event<> OnClickEvent;
    // Every tap that reaches the main screen, at its screen position (pixels).
    static inline engine::Event<engine::Vector3> OnClickPositionEvent;
    // Something covers the main screen (a popup, a conference, the dressing room, ...).
    static inline bool isPopupBlocked = false;

    bool isconferenceopened = false;
    bool isDressingRoomActive = false;
    bool isStartCustomizationActive = false;
    bool IsStartCustomizationActive() const { return isStartCustomizationActive; }
    bool isConferenceOpened() const { return isconferenceopened; }
    // The scene's environment object, handed over by the scene's initializer.
    engine::Ref<engine::GameObject> sceneEnvironment;

    void Init() override;
    void Subscribe() override;
    void UnSubscribe() override;
    void OnDestroyCustom() override;
    void OnDestroy() override;

    // A tap the camera turned into a click.
    void OnClick();
    void OnClickHandler(engine::Vector3 screenPosition);

    // The interface makes room for the bottom banner, or gives it back.
    void ShowBannerBottomOffset() { bannerOffsetShown_ = true; }
    void ResetBannerOffset() { bannerOffsetShown_ = false; }
    bool isBannerOffsetShown() const { return bannerOffsetShown_; }

    TAPCAST_FIELDS(UIController, BaseController, isconferenceopened, isDressingRoomActive)

  private:
    bool bannerOffsetShown_ = false;
};
