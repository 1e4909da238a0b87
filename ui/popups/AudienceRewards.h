#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/ui/Text.h"
#include "engine/Ref.h"

// Sums the audience popups pay, and the small texts they share. Income keeps growing all game long, so
// every sum stays a double: whole, saturated at the largest finite value and never below zero.
namespace AudienceRewards {

// A reward sum made safe to pay: NaN and negatives give 0, infinities the largest finite double, the rest
// truncated toward zero.
double Sum(double value);
// value × factor as a safe sum.
double Times(double value, double factor);
// The short number form of a safe sum.
std::string Short(double value);
// "+" and the short form.
std::string Plus(double value);
// A localized text, with {0} filled by a tolerant formatter: a broken downloaded format shows as it is.
std::string Localized(std::string_view key);
std::string LocalizedFormat(std::string_view key, const std::string& value);
// Sets a label's text when it changed; nothing for an absent label.
void SetLabel(const engine::Ref<engine::ui::Text>& label, const std::string& text);

// Whether the player is in free-reward mode (the accept button stands in for the video).
bool IsFreeReward();

// Currency moved by a popup.
void AddSoft(double amount);
// Soft currency with the same amount of level progress, as the popups' paid takes grant it.
void AddSoftAndLevelProgress(double amount);
void AddHard(double amount);
double SoftBalance();
double HardBalance();

// The rewarded video's pay factor, in both modes.
inline constexpr int32_t kDefaultRewardMultiply = 3;

// A duration as "2d 3h", "5h 20m" or "20m" with the unit letters from the localization table; whole
// days are kept.
std::string Duration(int64_t seconds);

// Analytics of the popups' takes.
void SendLevelUpEvent(double soft, double hard, int32_t k);
void SendNewRankEvent(double soft, double hard, int32_t k);
void SendMoneyBoxEvent(double soft, int32_t bonusType);

}  // namespace AudienceRewards
