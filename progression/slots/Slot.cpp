/*
 * Turns one reel by moving a fixed set of cells and giving a cell a new symbol each time it wraps
 * from one border to the other. Init lays the cells out, Spin resets the state of the last spin
 * and starts SpinRoutine, and that calls Move once per frame. When the duration is over, the next
 * cell to wrap takes the target symbol, and from then on its distance to the centre line sets the
 * speed. Positions are local to the reel, with the centre line at y = 0.
 */
#include "progression/slots/Slot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace Kestrova::SlotMachine {

// ---- cell ----

void SlotCell::Init(int id, const std::string& iconSprite, float sizeX, float sizeY) {
    SetNewId(id, iconSprite);
    SetSize(sizeX, sizeY);
}

float SlotCell::GetPositionY() const {
    return transform()->localPosition().y;
}

// This also puts x back to 0, so a sideways bend has to be applied again after every move.
void SlotCell::SetPositionY(float y) {
    transform()->SetLocalPosition({0.0f, y, 0.0f});
}

void SlotCell::SetScaleY(float s) {
    auto scale = transform()->localScale();
    scale.y = s;
    transform()->SetLocalScale(scale);
}

void SlotCell::SetOffsetX(float x) {
    auto p = transform()->localPosition();
    p.x = x;
    transform()->SetLocalPosition(p);
}

void SlotCell::SetSiblingIndex(int i) {
    transform()->SetSiblingIndex(i);
}

// The id and sprite name are stored even when the cell has no image to show them.
void SlotCell::SetNewId(int id, const std::string& iconSprite) {
    currentId = id;
    sprite = iconSprite;
    if (auto* image = GetComponent<engine::ui::Image>()) image->SetSprite(iconSprite);
}

void SlotCell::SetSize(float width, float height) {
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(transform()))
        rect->SetSizeDelta({width, height});
}

// ---- reel ----

namespace {

// Whether the bend is worth applying: the reel's own "approximately zero".
bool ApproximatelyZero(float v) {
    // The relative part is always smaller than a nonzero value itself, so only values below about
    // 9.4e-38 count as zero; an offset of 0.001 still bends the reel.
    const float bound = std::max(1e-6f * std::fabs(v), 8.0f * std::numeric_limits<float>::min());
    return std::fabs(v) < bound;
}

}  // namespace

int Slot::slotId() const {
    return transform()->GetSiblingIndex();
}

void Slot::Init(const CellsSettings& settings, float speedCellsPerSecond, SpinDirection direction,
                float offset, bool isRandomColor) {
    cellsSettings = settings;
    speed = speedCellsPerSecond;
    spinDirection = direction;
    offsetX = offset;
    for (auto& cell : currentSlotCells)
        if (cell) engine::DestroyImmediate(cell->gameObject());
    currentSlotCells.clear();
    // Ids left over from the previous settings must not be drawn for the new cells.
    cellIdList.clear();

    // One cell more than is visible, so that one can wait at the border. With 3 visible cells and
    // p = 100 there are 4 cells and the borders lie at 200 and -200. Down starts them at 200, 100,
    // 0 and -100, Up at 100, 0, -100 and -200: the spare cell sits where cells enter.
    const int n = settings.VisibleCellsCount + 1;
    const float p = settings.centerSpacing();
    const int h = n / 2;
    topBorderY_ = p * static_cast<float>(h);
    bottomBorderY_ = -p * static_cast<float>(h);
    for (int i = 0; i < n; ++i) {
        engine::GameObject* object =
            slotCellPrefab.empty() ? nullptr : engine::Instantiate(slotCellPrefab, transform());
        if (object == nullptr) {
            object = engine::GameObject::Create<engine::ui::RectTransform>("Cell", transform());
            object->AddComponent<engine::ui::Image>();
        }
        auto* cell = object->GetOrAddComponent<SlotCell>();
        const int id = NextRandomId();
        cell->Init(id, settings.GetCellIcon(id), settings.CellSize.x, settings.CellSize.y);
        const float y = spinDirection == SpinDirection::Down ? p * static_cast<float>(h - i)
                                                             : p * static_cast<float>(h - i - 1);
        cell->SetPositionY(y);
        currentSlotCells.emplace_back(cell);
    }
    // The offset and the settings are stored above and the cells are in place, so the reel has its
    // bent shape before its first spin.
    ApplyDeform();
    if (auto* background = GetComponent<engine::ui::Image>()) {
        background->color = isRandomColor ? engine::Color{engine::Random::value(), engine::Random::value(),
                                                          engine::Random::value(), 0.5f}
                                          : engine::Color{0.0f, 0.0f, 0.0f, 0.0f};
    }
}

// Draws without putting back: each entry of the sprite kit comes up once before the list is
// refilled, which keeps the symbols evenly mixed. An empty kit yields 0.
int Slot::NextRandomId() {
    if (cellIdList.empty()) {
        for (const auto& cell : cellsSettings.SpriteKit) cellIdList.push_back(cell.Id);
        if (cellIdList.empty()) return 0;
    }
    const int index = engine::Random::Index(static_cast<int>(cellIdList.size()));
    const int id = cellIdList[static_cast<std::size_t>(index)];
    cellIdList.erase(cellIdList.begin() + index);
    return id;
}

void Slot::Spin(float duration, int newTargetId) {
    // A second request is dropped whole, so the running spin keeps its target and no second
    // routine moves the cells.
    if (isSpinning_) return;
    targetCell_ = engine::Ref<SlotCell>();
    isSpinning_ = true;
    isSlower = false;
    isTargetSet = false;
    slowerCoef = 1.0f;
    targetId = newTargetId;
    const int id = slotId();
    OnStartEvent.Invoke(id);
    engine::Debug::Log("Slot " + std::to_string(id) + " start spin");
    (void)StartRoutine(SpinRoutine(duration));
}

engine::Routine Slot::SpinRoutine(float duration) {
    float elapsed = 0.0f;
    bool first = true;
    for (;;) {
        const float frameTime = engine::Time::deltaTime();
        // The first pass only moves the cells: its frame time does not count towards the duration.
        // The stop test reads the coefficient left by the previous frame's Move, so the reel ends
        // one frame after it has become slow enough.
        if (!first) {
            elapsed += frameTime;
            if (elapsed >= duration) isSlower = true;
            if (slowerCoef < 0.01f) {
                isSpinning_ = false;
                OnStopEvent.Invoke(slotId());
            }
        }
        if (!isSpinning_) co_return;
        Move(frameTime);
        first = false;
        co_await engine::WaitForEndOfFrame();
    }
}

void Slot::Move(float frameTime) {
    const float p = centerSpacing();
    const bool down = spinDirection == SpinDirection::Down;
    if (!isTargetSet || !targetCell_) {
        slowerCoef = 1.0f;
    } else {
        // With the border at 200, a target at 200 gives 1, at 100 gives 0.5 and at 2 gives 0.01.
        // Such slowing alone would creep towards the line without reaching it, so SpinRoutine ends
        // the spin below 0.01. For Up both numbers are negative and the quotient is positive
        // again.
        const float y = targetCell_->GetPositionY();
        // The target never runs past the centre line: a coefficient below 0 stops the reel.
        slowerCoef = std::clamp(y / (down ? topBorderY_ : bottomBorderY_), 0.0f, 1.0f);
    }
    // The speed is in cells per second: a frame of 0.02 s at speed 10 and p = 100 moves each cell
    // by 20.
    step = frameTime * slowerCoef * speed * p;
    const int id = slotId();
    const int n = cellCount();
    for (auto& ref : currentSlotCells) {
        SlotCell* cell = ref.get();
        if (cell == nullptr) continue;
        const float before = cell->GetPositionY();
        float y = down ? before - step : before + step;
        // The comparisons are lopsided so that a cell lying exactly on the line is reported once:
        // when it leaves for Down, when it arrives for Up.
        if (down ? (before >= 0.0f && y < 0.0f) : (before < 0.0f && y >= 0.0f))
            OnPositionCenteredEvent.Invoke(id);
        bool wrapped = false;
        if (down && y <= bottomBorderY_) {
            // The overshoot is carried over to keep the gaps even: with borders at 200 and -200, a
            // cell reaching -205 reappears at 195.
            y = topBorderY_ - (bottomBorderY_ - y);
            cell->SetSiblingIndex(0);
            wrapped = true;
        } else if (!down && y >= topBorderY_) {
            y = y - topBorderY_ + bottomBorderY_;
            cell->SetSiblingIndex(n - 1);
            wrapped = true;
        }
        cell->SetPositionY(y);
        if (wrapped) {
            // Only the first cell to wrap after the duration gets the target; any later one sees
            // targetCell_ set and draws a random symbol.
            if (isSlower && !isTargetSet && !targetCell_) {
                cell->SetNewId(targetId, cellsSettings.GetCellIcon(targetId));
                targetCell_ = ref;
            } else {
                const int next = NextRandomId();
                cell->SetNewId(next, cellsSettings.GetCellIcon(next));
            }
        }
    }
    ApplyDeform();
    if (targetCell_) isTargetSet = true;
}

void Slot::ApplyDeform() {
    const bool bend = !ApproximatelyZero(offsetX);
    if (!cellsSettings.UseDeform && !bend) return;
    for (auto& ref : currentSlotCells) {
        SlotCell* cell = ref.get();
        if (cell == nullptr) continue;
        // 0 on the centre line and 1 at a border, so cells are squeezed and shifted by their
        // distance from the middle, alike above and below.
        const float share = topBorderY_ > 0.0f ? std::fabs(cell->GetPositionY()) / topBorderY_ : 0.0f;
        if (cellsSettings.UseDeform) cell->SetScaleY(EvaluateEase(cellsSettings.ease, 1.0f, 0.0f, share));
        if (bend) cell->SetOffsetX(EvaluateEase(cellsSettings.ease, 0.0f, 1.0f, share) * offsetX);
    }
}

}  // namespace Kestrova::SlotMachine
