#pragma once

#include <vector>

#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/RectTransform.h"

// One panel a height corrector fits, and which of its edges it moves.
struct UIHeightPanelInfo {
    engine::Ref<engine::ui::RectTransform> panel;
    bool correctTopHeight = true;
    bool correctBottomHeight = true;
    TAPCAST_FIELDS(UIHeightPanelInfo, engine::reflect::NoBase, panel, correctTopHeight, correctBottomHeight)
};

// Fits its panels between the bottom of the screen (or the top of the banner ad) and the top of the screen,
// by their anchors. The last one made is `current`.
class UIHeightCorrector : public engine::Component {
  public:
    static inline UIHeightCorrector* current = nullptr;
    std::vector<UIHeightPanelInfo> panelInfos;
    float anchorOffsetMaxY = 0.013f;
    TAPCAST_FIELDS(UIHeightCorrector, engine::Component, panelInfos, anchorOffsetMaxY)

    void Awake() override;
    void Start() override { Refresh(); }
    void OnDestroy() override;
    // Fits the panels of `current` to the screen; nothing without one.
    static void Refresh();
    // Fits one panel with `bannerSize` pixels kept free at the bottom; changes anchorOffsetMaxY when the
    // area is the whole screen.
    static void SetNewValuesForPanel(const UIHeightPanelInfo& info, float bannerSize,
                                     float& anchorOffsetMaxY);
};

// The same fitting above the banner ad; it runs only when asked (the scene calls Refresh when a banner
// shows and Reset when it goes).
class UIHeightCorrectorForBanner : public engine::Component {
  public:
    static inline UIHeightCorrectorForBanner* current = nullptr;
    std::vector<UIHeightPanelInfo> panelInfos;
    float anchorOffsetMaxY = 0.013f;
    TAPCAST_FIELDS(UIHeightCorrectorForBanner, engine::Component, panelInfos, anchorOffsetMaxY)

    void Awake() override;
    void OnDestroy() override;
    // Leaves the banner's height free below the panels.
    static void Refresh();
    // Gives the panels the whole height again.
    static void Reset();
    // Fits the panels leaving bannerSize pixels free at the bottom.
    static void Apply(float bannerSize);
    // The banner height the panels were last fitted to; below 0 before the first fitting.
    [[nodiscard]] float appliedBannerSize() const { return appliedBannerSize_; }

  private:
    float appliedBannerSize_ = -1.0f;
};
