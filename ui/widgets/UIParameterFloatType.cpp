/*
 * Shows one audience count as a label, drawn once in Awake and again on the progress wrapper's
 * audience event. Counts are clamped to the int64_t range before they are formatted.
 */
#include "ui/widgets/UIParameterFloatType.h"

#include <cmath>
#include <cstdint>

#include "data/helpers/Extensions.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"

namespace {

// Whole audience, saturated to the 64-bit range (a broken save may hold anything).
int64_t Whole(double count) {
    // Written as a negation so that NaN, which fails the comparison, gives 0 along with zero and
    // negative counts.
    if (!(count > 0.0)) return 0;
    // The limit lies just under 2^63 (about 9.223e18), from where the cast would be undefined.
    if (count >= 9.2e18) return INT64_MAX;
    return static_cast<int64_t>(count);
}

}  // namespace

void UIParameterFloatType::Awake() {
    progress_ = PlayerData::ProgressWrapper();
    if (progress_ != nullptr) progress_->AddAudienceCountEvent.Add(this, &UIParameterFloatType::RefreshLabel);
    RefreshLabel(currentType);
}

void UIParameterFloatType::OnDestroy() {
    // The pointers are compared first, so a wrapper that has since been replaced is not called.
    if (progress_ != nullptr && progress_ == PlayerData::ProgressWrapper())
        progress_->AddAudienceCountEvent.Remove(this, &UIParameterFloatType::RefreshLabel);
    progress_ = nullptr;
}

void UIParameterFloatType::RefreshLabel(Data::AudienceType type) {
    if (type != currentType || !amountLabel) return;
    auto* progress = PlayerData::ProgressWrapper();
    if (progress == nullptr) return;
    std::string text = Default::Extensions::Formatted(Whole(progress->GetAudienceCount(currentType)));
    if (amountLabel->text != text) amountLabel->SetText(std::move(text));
}
