#pragma once

#include <string>
#include <vector>

#include "data/save/SaveDataEnums.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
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
    // Back to the cell's place in the strip's layout: 98 apart by sibling order, the fourth on the mark.
    void SetStartPosition();
    int Id() const { return id; }

  private:
    int id = -1;
};

enum class Direction : int { left = 0, right = 1 };

template <>
struct engine::reflect::EnumNames<Direction> {
    static constexpr std::string_view names[] = {"left", "right"};
};

// The strip of the wheel: cells 98 apart scroll at full speed for a random while, then slow down step by
// step to a crawl; the cell that then crosses the centre mark (x = 0) wins and the strip stops there.
// Cells that leave at the end side come back at the start side with the wheel's next item.
class Roulette : public engine::Component {
  public:
    // The strip stopped; the winner's item id.
    static inline engine::Event<int> OnStopSpinningEvent;

    struct Item {
        int id = -1;
        std::string icon;
        std::string name;
    };

    engine::Ref<engine::GameObject> itemsParent;
    Direction direction = Direction::left;
    // Speeds in units of unitsPerSpeed interface units a second (the canvas' scale).
    float startSpeed = 1.2f;
    float stopTime = 2.5f;
    float minSlowValue = 0.1f;
    float timeStep = 0.1f;
    float unitsPerSpeed = 1000.0f;
    TAPCAST_FIELDS(Roulette, engine::Component, itemsParent, direction, startSpeed, stopTime, minSlowValue,
                   timeStep, unitsPerSpeed)

    // Lays the cells out and gives them the wheel's items in turn; draws the time at full speed.
    void Init(const std::vector<Item>& itemList);
    void Run();
    void Stop();
    void Update() override;
    bool IsRolling() const { return isRolling; }
    bool isLeft() const { return direction == Direction::left; }
    engine::Vector3 movingVector() const;
    float CurrentSpeed() const { return currentSpeed; }
    bool IsMaxSlow() const { return isMaxSlow; }
    float SpinTime() const { return spinTime; }
    // The item on the centre mark now, and its cell.
    int CenteredId() const;
    UIVisualItem* CenterCell() const;

  private:
    static float X(const UIVisualItem& cell);
    static void SetX(UIVisualItem& cell, float x);
    void SetNextProperty(UIVisualItem& cell);
    void RouletteWin();
    engine::Routine SlowDownRoutine();

    std::vector<Item> propertyList;
    std::vector<engine::Ref<UIVisualItem>> itemSlotList;
    std::vector<engine::Ref<UIVisualItem>> currentItemSlotList;
    engine::Vector3 startPosition{};
    float endPositionX = 0.0f;
    bool isRolling = false;
    bool isMaxSlow = false;
    int currentPropertyIndex = 0;
    float currentSpeed = 0.0f;
    float spinTime = 1.0f;
    engine::RoutineHandle slowDownRoutine;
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

    void OnDestroy() override;

  private:
    void Collect();
    void OnStopSpinningHandler(int id);
    ClothesRoulette logic;
    bool isStopped = false;
    bool isSubscribed = false;
};
