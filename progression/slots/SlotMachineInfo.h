#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace Kestrova::SlotMachine {

// Down: cells move towards negative y; Up: towards positive y.
enum class SpinDirection : int { Down = 0, Up = 1 };

// Easing of the reels' squeeze and bend; E(start, end, 0) = start, E(start, end, 1) = end.
enum class Ease : int {
    EaseInQuad = 0,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInQuart,
    EaseOutQuart,
    EaseInOutQuart,
    EaseInQuint,
    EaseOutQuint,
    EaseInOutQuint,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseInExpo,
    EaseOutExpo,
    EaseInOutExpo,
    EaseInCirc,
    EaseOutCirc,
    EaseInOutCirc,
    Linear,
    Spring,
    EaseInBounce,
    EaseOutBounce,
    EaseInOutBounce,
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
    EaseInElastic,
    EaseOutElastic,
    EaseInOutElastic,
};

// The eased value between start and end at t in 0..1.
float EvaluateEase(Ease ease, float start, float end, float t);

// One symbol a reel can show.
struct CellInfo {
    int Id = 0;
    std::string CellSprite;
};

// The look of every reel.
struct CellsSettings {
    engine::Vector2 CellSize{100.0f, 100.0f};
    float Spacing = 0.0f;
    // A reel holds one cell more than it shows; expected odd, so that the cell count is even.
    int VisibleCellsCount = 3;
    bool UseDeform = false;
    Ease ease = Ease::Linear;
    std::vector<CellInfo> SpriteKit;

    // Pitch of a reel: one cell and one gap.
    float centerSpacing() const { return CellSize.y + Spacing; }
    // The picture of the first symbol with that id; empty (logged) when the kit has none.
    std::string GetCellIcon(int id) const;
};

// One reel, in reel order.
struct SlotInfo {
    float Duration = 1.0f;
    float Delay = 0.0f;
    float OffsetX = 0.0f;
    bool SendCenteredPositionEvent = false;
};

// One possible outcome of a spin: its weight, the symbol each reel stops on, and what it hands back.
struct CombinationInfo {
    CombinationInfo() = default;
    CombinationInfo(int id, float probability, std::vector<int> values, std::vector<int> rewardIdList,
                    bool isPremium)
        : Id(id),
          Probability(probability),
          Values(std::move(values)),
          RewardIdList(std::move(rewardIdList)),
          IsPremium(isPremium) {}
    int Id = 0;
    float Probability = 0.0f;
    std::vector<int> Values;
    std::vector<int> RewardIdList;
    bool IsPremium = false;
};

class ISlotMachineInfo {
  public:
    virtual ~ISlotMachineInfo() = default;
    virtual const CellsSettings& cellsSettings() const = 0;
    virtual void SetCellsSettings(const CellsSettings& value) = 0;
    virtual const std::vector<SlotInfo>& SlotsInfo() const = 0;
    virtual void SetSlotsInfo(const std::vector<SlotInfo>& value) = 0;
};

// The machine's layout asset, read from assets/Catalogues/SlotMachineInfo.json. Its setters change
// nothing: the asset is editor data.
class SlotMachineInfo : public ISlotMachineInfo {
  public:
    static constexpr const char* DefaultPath = "SlotMachineInfo";

    const CellsSettings& cellsSettings() const override { return cellsSettings_; }
    void SetCellsSettings(const CellsSettings&) override {}
    const std::vector<SlotInfo>& SlotsInfo() const override { return slotsInfo_; }
    void SetSlotsInfo(const std::vector<SlotInfo>&) override {}

    // Reads the asset text; nullptr (logged) when it is malformed.
    static std::unique_ptr<SlotMachineInfo> FromJson(const std::string& text);
    // The asset under that resource name below Catalogues/; nullptr, logged "Error: <path> LOADING FAILED!",
    // when there is none or it cannot be read.
    static std::unique_ptr<SlotMachineInfo> Load(const std::string& path);

    CellsSettings cellsSettings_;
    std::vector<SlotInfo> slotsInfo_;
};

}  // namespace Kestrova::SlotMachine
