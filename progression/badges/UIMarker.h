#pragma once

#include <array>

#include <optional>
#include <vector>

#include "core/BaseController.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "ui/popups/PopupType.h"

// A badge on a main-screen button: its kind (a popup type) decides when something can be done there, checked
// again on every custom tick of the metronome.
class UIMarker : public engine::Component {
  public:
    static inline engine::Event<> OnLocationAchievedEvent;

    // The badge's kind (`type` is taken by the component's own type in template data).
    PopupType markerType = PopupType::equipment;
    engine::Ref<engine::ui::Image> markerIcon;
    std::vector<engine::Ref<engine::GameObject>> extra;
    engine::Ref<engine::Transform> scalingObject;
    bool onDataInitedSubscribed = false;
    int currentLevelOld = 0;
    bool isActive = false;
    TAPCAST_FIELDS(UIMarker, engine::Component, markerType, markerIcon, extra, scalingObject)

    void Start() override;
    void OnDestroy() override { Unsubscribe(); }
    void Init();
    void CheckMarker();
    void CheckDressingRoom();
    void MarkerSetActive(bool active);
    // The rules of the kinds, also for other screens.
    static bool CanBuyAnyEquipment();
    static bool CanBuyAnyVisual();
    // Some room improvement of the current location is not owned and its price is covered.
    static bool CanBuyAnyImprovement();
    // The first location past the garage that the player's level opened and that was never entered.
    static std::optional<int> ReachedNewLocation();

  private:
    std::array<engine::Event<>::Token, 4> dressingTokens_{};
    void CheckLocations(int level);
    void Unsubscribe();
    bool subscribed_ = false;
};
