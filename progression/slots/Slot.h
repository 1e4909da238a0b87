#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"
#include "progression/slots/SlotMachineInfo.h"

namespace engine::ui {
class Image;
}

namespace Kestrova::SlotMachine {

// One cell of a reel: the symbol it shows and where it sits on the reel.
class SlotCell : public engine::Component {
  public:
    int currentId = 0;
    std::string sprite;

    void Init(int id, const std::string& iconSprite, float sizeX, float sizeY);
    float GetPositionY() const;
    // The cell sits at (0, y, 0) on its reel.
    void SetPositionY(float y);
    void SetScaleY(float s);
    void SetOffsetX(float x);
    // Drawing order among the reel's cells.
    void SetSiblingIndex(int i);
    void SetNewId(int id, const std::string& iconSprite);
    void SetSize(float width, float height);

    TAPCAST_FIELDS(SlotCell, engine::Component, currentId, sprite)
};

// One reel: its cells turn past the centre line, wrap at the borders and come to rest with the target
// symbol on the centre line. Nothing is created or destroyed while it turns.
class Slot : public engine::Component {
  public:
    engine::Event<int> OnStartEvent;
    engine::Event<int> OnStopEvent;
    engine::Event<int> OnPositionCenteredEvent;

    // Template of a cell; empty builds a plain cell (a rectangle with an image).
    std::string slotCellPrefab;

    void Init(const CellsSettings& settings, float speedCellsPerSecond, SpinDirection direction, float offset,
              bool isRandomColor);
    // Starts the reel; ignored while it turns.
    void Spin(float duration, int newTargetId);

    int cellCount() const { return static_cast<int>(currentSlotCells.size()); }
    float cellHeight() const { return cellsSettings.CellSize.y; }
    float spacing() const { return cellsSettings.Spacing; }
    float centerSpacing() const { return cellsSettings.centerSpacing(); }
    bool useDeform() const { return cellsSettings.UseDeform; }
    // The reel's index: its sibling index under the machine's container.
    int slotId() const;
    bool isSpinning() const { return isSpinning_; }
    float topBorderY() const { return topBorderY_; }
    float bottomBorderY() const { return bottomBorderY_; }
    const std::vector<engine::Ref<SlotCell>>& cells() const { return currentSlotCells; }
    // The cell that carries this spin's target, or null before it has entered the reel.
    SlotCell* targetCell() const { return targetCell_.get(); }

    TAPCAST_FIELDS(Slot, engine::Component, slotCellPrefab)

  private:
    engine::Routine SpinRoutine(float duration);
    void Move(float frameTime);
    void ApplyDeform();
    int NextRandomId();

    CellsSettings cellsSettings;
    std::vector<engine::Ref<SlotCell>> currentSlotCells;
    engine::Ref<SlotCell> targetCell_;
    float offsetX = 0.0f;
    float topBorderY_ = 0.0f;
    float bottomBorderY_ = 0.0f;
    SpinDirection spinDirection = SpinDirection::Down;
    bool isSpinning_ = false;
    bool isSlower = false;
    bool isTargetSet = false;
    float speed = 0.0f;
    float step = 0.0f;
    float slowerCoef = 1.0f;
    int targetId = 0;
    std::vector<int> cellIdList;
};

}  // namespace Kestrova::SlotMachine
