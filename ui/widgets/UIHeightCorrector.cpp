/*
 * Fits lists of panels to the screen by turning pixel heights into anchor fractions. The plain
 * corrector does so on start or on request, with no banner; the banner one only on request, with
 * the banner's height or another given size. Both work on whichever instance is current and share
 * one fitting routine.
 */
#include "ui/widgets/UIHeightCorrector.h"

#include <cmath>
#include <string>

#include "engine/Debug.h"
#include "engine/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/SafeArea.h"
#include "services/AdsBehaviour.h"

namespace {

void ApplyAll(std::vector<UIHeightPanelInfo>& infos, float bannerSize, float& anchorOffsetMaxY) {
    for (const UIHeightPanelInfo& info : infos)
        if (info.panel) UIHeightCorrector::SetNewValuesForPanel(info, bannerSize, anchorOffsetMaxY);
    engine::ui::Canvas::ForceUpdateCanvases();
}

}  // namespace

void UIHeightCorrector::SetNewValuesForPanel(const UIHeightPanelInfo& info, float bannerSize,
                                             float& anchorOffsetMaxY) {
    if (!info.panel) return;
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    // The area is the whole screen: the panels reach from the banner (or the bottom) to the top.
    const engine::Rect area{0.0f, 0.0f, width, height};
    // With the area equal to the screen this is 1, so the lower anchor comes to bannerSize /
    // height: 100 of 2000 pixels gives 0.05.
    const float a = (area.y + area.height) / height;
    if (info.correctBottomHeight)
        info.panel->SetAnchorMin(engine::Vector2{0.0f, 1.0f - a + bannerSize / height});
    // The two heights are equal here, so the offset is cleared before use and the top anchor
    // becomes 1. It is a reference, so the corrector's own field stays 0 afterwards.
    if (std::fabs(area.height - height) < 1.0f) anchorOffsetMaxY = 0.0f;
    if (info.correctTopHeight)
        info.panel->SetAnchorMax(engine::Vector2{(area.x + area.width) / width, a + anchorOffsetMaxY});
}

void UIHeightCorrector::Awake() {
    current = this;
}

void UIHeightCorrector::OnDestroy() {
    // A newer instance may have become current; destroying an older one must not clear it.
    if (current == this) current = nullptr;
}

void UIHeightCorrector::Refresh() {
    if (current == nullptr) return;
    ApplyAll(current->panelInfos, 0.0f, current->anchorOffsetMaxY);
}

void UIHeightCorrectorForBanner::Awake() {
    current = this;
}

void UIHeightCorrectorForBanner::OnDestroy() {
    if (current == this) current = nullptr;
}

void UIHeightCorrectorForBanner::Refresh() {
    Apply(AdsBehaviour::GetBannerHeightInPixels());
}

void UIHeightCorrectorForBanner::Reset() {
    Apply(0.0f);
}

void UIHeightCorrectorForBanner::Apply(float bannerSize) {
    if (current == nullptr) {
        engine::Debug::LogError("current == null");
        return;
    }
    const float height = static_cast<float>(engine::Screen::height());
    engine::Debug::Log(" ===> SetNewValuesForPanel");
    engine::Debug::Log("Screen.width = " + std::to_string(engine::Screen::width()));
    engine::Debug::Log("Screen.height = " + std::to_string(engine::Screen::height()));
    engine::Debug::Log("sizeBanner = " + std::to_string(bannerSize));
    // Read for the log only; the fitting goes by the full screen.
    const engine::Rect safe = engine::ui::SafeArea::rect();
    engine::Debug::Log("safe area size = " + std::to_string(safe.width) + " x " +
                       std::to_string(safe.height));
    engine::Debug::Log("anchorOffsetMinY = " + std::to_string(bannerSize / height));
    ApplyAll(current->panelInfos, bannerSize, current->anchorOffsetMaxY);
    // Reset leaves 0 here, which stays distinct from the -1 of a corrector never fitted.
    current->appliedBannerSize_ = bannerSize;
}
