#pragma once

#include <string>
#include <vector>

#include "data/save/SaveDataEnums.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "progression/roulette/ClothesRoulette.h"
#include "ui/popups/BasePopup.h"
#include "ui/widgets/RouletteLight.h"

// One cell of the clothes wheel: the item's picture and name on a tile that lights up when it wins.
class UIVisualItem : public engine::Component {
  public:
    engine::Ref<engine::ui::Graphic> back;
    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Text> label;
    engine::Color focusOnColor{1.0f, 0.824f, 0.29f, 1.0f};
    engine::Color focusOffColor{0.071f, 0.051f, 0.133f, 1.0f};
    TAPCAST_FIELDS(UIVisualItem, engine::Component, back, icon, label, focusOnColor, focusOffColor)

    void Init(int itemId, const std::string& iconSprite, const std::string& name);
    void SetFocusOff();
    void SetFocusOn();
    int Id() const { return id; }

  private:
    int id = -1;
};

// The strip of the wheel: cells 98 apart scroll to the left, slow down and stop with the drawn item on
// the centre mark (x = 0). The items repeat in wheel order, so the strip is as long as the spin needs.
class Roulette : public engine::Component {
  public:
    engine::Ref<engine::GameObject> itemsParent;
    float cellPitch = 98.0f;
    // Cells per second at full speed; seconds of the slow-down.
    float startSpeed = 12.0f;
    float stopTime = 2.5f;
    TAPCAST_FIELDS(Roulette, engine::Component, itemsParent, cellPitch, startSpeed, stopTime)

    // Lays the cells out for the wheel's items (ids with their pictures and names).
    void Init(const std::vector<int>& ids, const std::vector<std::string>& icons,
              const std::vector<std::string>& names);
    // Scrolls to the winner (its index in the wheel's items); OnStopped runs once it is centred.
    void Run(int winnerIndex);
    void Update() override;
    bool IsRolling() const { return isRolling; }
    // The item on the centre mark now.
    int CenteredId() const;
    UIVisualItem* CenterCell() const;
    std::function<void(int)> OnStopped;

  private:
    void Place();
    std::vector<engine::Ref<UIVisualItem>> itemSlotList;
    std::vector<int> ids_;
    std::vector<std::string> icons_, names_;
    bool isRolling = false;
    double position = 0.0, target = 0.0, elapsed = 0.0, duration = 1.0, fullSpeedShare = 0.5;
};

// The clothes roulette: a wheel of the slot's items the player lacks, one button that spins and then
// collects, lamps that blink and stars for the win.
class RoulettePopup : public BasePopup {
  public:
    engine::Ref<Roulette> roulette;
    engine::Ref<UIButtonSetup> button;
    engine::Ref<RouletteLight> light;
    engine::Ref<engine::GameObject> starParticles;
    engine::Ref<engine::ui::Text> slotLabel;
    TAPCAST_FIELDS(RoulettePopup, BasePopup, roulette, button, light, starParticles, slotLabel)
    TAPCAST_METHODS(RoulettePopup, BasePopup, OnButtonClick)

    void Init() override;
    void SetArguments(const PopupArgs& args) override;
    void OnEscapeButtonClick() override;
    // Builds the wheel of a clothing slot from the catalogue's items the player does not own.
    void Setup(Data::VisualType type);
    void OnButtonClick();
    const ClothesRoulette& rules() const { return logic; }

  private:
    void Collect();
    void StoppedHandler(int id);
    ClothesRoulette logic;
    bool isStopped = false;
};
