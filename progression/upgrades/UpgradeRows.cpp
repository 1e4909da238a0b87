/*
 * Turns saved progress, table prices and the soft balance into rows a panel can draw, and carries
 * out the taps on them. View() reads the current state and changes no progress; OnButtonClick()
 * builds a new view and picks a purchase, an upgrade or a video from it. Equipment, clothes and
 * improvements are paid through Charge, while skills use the older record and its own balance. A
 * purchase checks ownership first, then charges, then changes progress. The catalogue at the end
 * builds the rows on request and uses their views to choose the opening tab.
 */
#include "progression/upgrades/UpgradeRows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "data/helpers/Extensions.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ProgressTables.h"
#include "data/save/ResourcesDataWrapper.h"
#include "data/save/StatisticDataWrapper.h"
#include "engine/Debug.h"
#include "data/older/DataWrapper.h"
#include "progression/upgrades/EquipmentsSetup.h"
#include "progression/upgrades/SkillsSetup.h"
#include "progression/upgrades/UpgradeRewardVideo.h"
#include "progression/wardrobe/BaseAvatar.h"
#include "progression/wardrobe/VisualSetup.h"

using Data::CurrencyType;
using Data::EquipmentType;
using Data::ImprovementsType;
using Data::VisualType;
using PlayerSaveData::ProgressTables::Table;

// The comparison alone is not enough: infinity is above 0 and would pass it. NaN fails both tests.
bool IsChargeablePrice(double price) {
    return std::isfinite(price) && price > 0.0;
}

namespace {

PlayerSaveData::ResourcesDataWrapper* Resources() {
    return PlayerData::ResourcesWrapper();
}

PlayerSaveData::ProgressDataWrapper* Progress() {
    return PlayerData::ProgressWrapper();
}

// Tests the price before the balance, since any balance covers a price of 0 or less and the row
// would look payable.
bool CanPay(double price) {
    auto* resources = Resources();
    return resources != nullptr && IsChargeablePrice(price) &&
           resources->IsEnoughCurrency(CurrencyType::Soft, price);
}

// Takes the price when it may be charged and the balance covers it; false (an invalid price logged)
// otherwise, with nothing taken.
bool Charge(double price, const std::string& what) {
    // Checked before the balance so that a bad price is logged even when the player could not have
    // paid anyway.
    if (!IsChargeablePrice(price)) {
        engine::Debug::LogError("Upgrades: " + what + " has no valid price (" + std::to_string(price) +
                                "); nothing is bought");
        return false;
    }
    auto* resources = Resources();
    // The balance is checked here and not taken from the view, so callers need no payment check of
    // their own.
    if (resources == nullptr || !resources->IsEnoughCurrency(CurrencyType::Soft, price)) return false;
    // Callers grant the item only on true, so a removal that fails gives nothing away.
    return resources->RemoveCurrency(CurrencyType::Soft, price);
}

// "+15%": an income multiplier from the tables as the bonus it adds.
std::string PerkText(double multiplier) {
    // std::lround has no defined result for NaN or infinity; 1.0 turns them into "+0%". Otherwise
    // 1.15 gives 0.15, then 15 after rounding.
    if (!std::isfinite(multiplier)) multiplier = 1.0;
    return "+" + std::to_string(std::lround((multiplier - 1.0) * 100.0)) + "%";
}

double TableValue1(const char* name, int row) {
    auto* table = Table(name);
    return table ? table->GetValue1(name, row) : 0.0;
}

std::string TypeText(int value) {
    return std::to_string(value);
}

// A price as the rows write it. The rows are read again at every change of the balance while their
// prices stay, so the texts last made are kept, by amount and language, a few rows' worth.
const std::string& PriceText(double price) {
    struct Made {
        std::uint64_t amount = 0;
        // Keeps an unused slot from matching a price of 0.0, whose bits are also 0. This holds as
        // long as no real language has the value -1.
        int language = -1;
        std::string text;
    };
    // One cache per thread, so no lock is needed. The returned reference points into a slot that
    // later misses overwrite, so callers must copy the text at once, as FillPrice does.
    thread_local std::array<Made, 32> made;
    thread_local std::size_t next = 0;
    // Compares exact bits: amounts that differ only in the last digit get separate slots even when
    // their short texts are equal.
    const auto amount = std::bit_cast<std::uint64_t>(price);
    const int language = static_cast<int>(Kestrova::Localization::Localizator::Language());
    for (const Made& m : made)
        if (m.amount == amount && m.language == language) return m.text;
    Made& slot = made[next];
    // The slots are reused in a ring, 31 being followed by 0, so the text made longest ago goes
    // first, however often it was read.
    next = (next + 1) % made.size();
    slot.amount = amount;
    slot.language = language;
    slot.text = Default::Extensions::Formatted(price);
    return slot.text;
}

// Shared by the equipment, clothes and improvement rows. The raw price is kept in the view even
// when it is invalid, but its text is then that of 0.0, so NaN or infinity never reaches the
// formatter.
void FillPrice(UpgradeRowView& view, double price) {
    view.price = price;
    view.priceValid = IsChargeablePrice(price);
    view.canPay = CanPay(price);
    view.priceText = PriceText(view.priceValid ? price : 0.0);
}

}  // namespace

// ---- equipment ----

double EquipmentUpgrade::upgradePrice() const {
    // Without progress data the price is 0.0, which Charge refuses, so missing data cannot become
    // a free purchase. The other price getters follow the same rule.
    auto* p = Progress();
    return p ? p->Equipments().GetEquipmentUpgradePrice(type) : 0.0;
}

double EquipmentUpgrade::itemPrice() const {
    auto* p = Progress();
    return p ? p->Equipments().GetEquipmentPrice(type) : 0.0;
}

int EquipmentUpgrade::level() const {
    auto* p = Progress();
    return p ? p->Equipments().GetEquipmentLevel(type) : -1;
}

int EquipmentUpgrade::maxLevel() const {
    auto* p = Progress();
    return p ? p->Equipments().GetEquipmentMaxLevel(type) : 0;
}

// Without progress data the default view comes back: not owned, not payable and with no video
// offered. Otherwise the fields are filled in stages, and an early return leaves the later ones at
// their defaults.
UpgradeRowView EquipmentUpgrade::View() const {
    UpgradeRowView view;
    auto* p = Progress();
    if (p == nullptr) return view;
    auto& data = p->Equipments();
    view.owned = data.IsEquipmentBought(type);
    view.level = level();
    view.maxLevel = maxLevel();
    view.nameKey = "equipment_" + TypeText(static_cast<int>(type) + 1);
    // A level of -1 has no picture of its own, so it is shown with the one for level 0.
    if (const EquipmentsSetup* setup = EquipmentsSetup::Instance())
        view.icon = setup->GetIconForLevel(type, view.level < 0 ? 0 : view.level);
    // A row not yet owned previews the bonus of table row 1.
    view.perkText = PerkText(TableValue1("Equipments", view.owned ? view.level : 1));
    if (!view.owned) {
        view.headerKey = "buy";
        FillPrice(view, itemPrice());
        view.priceButtonActive = view.canPay;
        view.storeRedirect = !view.canPay;
        return view;
    }
    view.headerKey = "upgrade";
    // Compared with >= so that a saved level above the table's maximum also counts as finished.
    // Returning before FillPrice leaves the price at 0 and its text empty.
    if (view.level >= view.maxLevel) {
        view.atMaxLevel = true;
        view.showPriceButton = false;
        return view;
    }
    FillPrice(view, upgradePrice());
    view.videoOffered = data.IsEquipmentAvailableForRewardAds(type);
    view.showProgress = true;
    view.progress = data.GetEquipmentUpgradeProgress(type);
    // Soft currency comes first, then the video, then the store. With a price of 500 and a balance
    // of 300, an offered video hides the price button, and without an offer the tap leads to the
    // store. The ad service is asked only in the video case, so videoReady stays false for a level
    // that can be paid.
    if (view.canPay) {
        view.priceButtonActive = true;
    } else if (view.videoOffered) {
        view.showPriceButton = false;
        view.videoReady = UpgradeRewardVideo::CanShow();
    } else {
        view.storeRedirect = true;
    }
    return view;
}

UpgradeResult EquipmentUpgrade::OnButtonClick() {
    // Decides from a new view, as the balance may have changed since the panel last drew the row.
    const UpgradeRowView view = View();
    if (!view.owned) return BuyEquipment() ? UpgradeResult::Bought : UpgradeResult::Refused;
    if (view.atMaxLevel) return UpgradeResult::Nothing;
    if (view.canPay) return BuyUpgrade() ? UpgradeResult::Upgraded : UpgradeResult::Refused;
    // VideoRequested means only that a video was started; the level follows later through the
    // callback. If none can be shown, the tap does nothing.
    if (view.videoOffered && UpgradeRewardVideo::CanShow())
        return BuyUpgradeByRewardAds() ? UpgradeResult::VideoRequested : UpgradeResult::Refused;
    return UpgradeResult::Nothing;
}

bool EquipmentUpgrade::BuyEquipment() {
    auto* p = Progress();
    // Ownership is tested before Charge so that a repeated tap cannot pay for the same item twice.
    if (p == nullptr || p->Equipments().IsEquipmentBought(type)) return false;
    if (!Charge(itemPrice(), "equipment " + TypeText(static_cast<int>(type)))) return false;
    (void)p->Equipments().AddEquipment(type);
    if (auto* statistics = PlayerData::StatisticWrapper()) statistics->AddEqBuyCount(1);
    // Raised after the item is added, so a listener that reads View() finds it owned.
    OnEquipmentBoughtEvent.Invoke(type);
    return true;
}

bool EquipmentUpgrade::BuyUpgrade() {
    auto* p = Progress();
    // Repeats the conditions of AddUpgrade on purpose: they must hold before money is taken, or
    // the player would pay for a level that AddUpgrade then refuses.
    if (p == nullptr || !p->Equipments().IsEquipmentBought(type) || level() >= maxLevel()) return false;
    // The price must be read before the level goes up, because it belongs to the next level and
    // moves on with it.
    if (!Charge(upgradePrice(), "the next level of equipment " + TypeText(static_cast<int>(type))))
        return false;
    (void)AddUpgrade();
    // Counts paid levels only: the video reward calls AddUpgrade directly and does not pass here.
    if (auto* statistics = PlayerData::StatisticWrapper()) statistics->AddEqUpgradeCount(1);
    return true;
}

// True means the video was started, not that a level was added. AddUpgrade checks ownership and
// maximum again when the reward arrives, since progress may have changed meanwhile.
bool EquipmentUpgrade::BuyUpgradeByRewardAds() {
    auto* p = Progress();
    if (p == nullptr || !p->Equipments().IsEquipmentAvailableForRewardAds(type)) return false;
    // The row may be gone when the video ends: the reward names the type, not the row.
    const EquipmentType rewarded = type;
    return UpgradeRewardVideo::Show([rewarded] { (void)EquipmentUpgrade(rewarded).AddUpgrade(); },
                                    UpgradeRewardVideo::EquipmentPlacement());
}

bool EquipmentUpgrade::AddUpgrade() {
    auto* p = Progress();
    if (p == nullptr || !p->Equipments().IsEquipmentBought(type) || level() >= maxLevel()) return false;
    // The level is raised before the event, so listeners read the new one.
    p->Equipments().IncEquipmentLevel(type);
    OnEquipmentUpgradedEvent.Invoke(type);
    return true;
}

// ---- clothes ----

double VisualUpgrade::upgradePrice() const {
    auto* p = Progress();
    return p ? p->Visuals().GetVisualUpgradePrice(type) : 0.0;
}

double VisualUpgrade::itemPrice() const {
    auto* p = Progress();
    return p ? p->Visuals().GetVisualPrice(type) : 0.0;
}

int VisualUpgrade::currentlevel() const {
    auto* p = Progress();
    return p ? p->Visuals().GetVisualLevel(type) : -1;
}

int VisualUpgrade::maxLevel() const {
    auto* p = Progress();
    return p ? p->Visuals().GetVisualMaxLevel(type) : 0;
}

int VisualUpgrade::currentId() const {
    auto* p = Progress();
    return p ? p->Visuals().GetCurrentVisualId(type) : -1;
}

// Follows the stages of EquipmentUpgrade::View on the clothes data; a change to the shared payment
// rules has to be made in both.
UpgradeRowView VisualUpgrade::View() const {
    UpgradeRowView view;
    auto* p = Progress();
    if (p == nullptr) return view;
    auto& data = p->Visuals();
    view.owned = data.IsVisualBought(type);
    view.level = currentlevel();
    view.maxLevel = maxLevel();
    // Both the name and the icon come from the setup; without one they stay empty. The icon is
    // that of the item now worn in the slot, not one chosen by level.
    if (const VisualSetup* setup = VisualSetup::Current()) {
        view.nameKey = setup->GetTypeNameKey(type);
        view.icon = setup->GetItemIcon(type, currentId());
    }
    // The clothes bonus is read from the "Skills" table. The rows of SkillUpgrade do not use that
    // table; they work out their bonus from the level.
    view.perkText = PerkText(TableValue1("Skills", view.owned ? view.level : 1));
    if (!view.owned) {
        view.headerKey = "buy";
        FillPrice(view, itemPrice());
        view.priceButtonActive = view.canPay;
        view.storeRedirect = !view.canPay;
        return view;
    }
    view.headerKey = "upgrade";
    if (view.level >= view.maxLevel) {
        // Unlike equipment, clothes keep their price button, inactive.
        view.atMaxLevel = true;
        return view;
    }
    FillPrice(view, upgradePrice());
    view.videoOffered = data.IsVisualAvailableForRewardAds(type);
    view.showProgress = true;
    view.progress = data.GetVisualUpgradeProgress(type);
    // Same order as for equipment: pay if possible, else offer the video, else lead to the store.
    if (view.canPay) {
        view.priceButtonActive = true;
    } else if (view.videoOffered) {
        view.showPriceButton = false;
        view.videoReady = UpgradeRewardVideo::CanShow();
    } else {
        view.storeRedirect = true;
    }
    return view;
}

UpgradeResult VisualUpgrade::OnButtonClick() {
    const UpgradeRowView view = View();
    if (!view.owned) return BuyVisual() ? UpgradeResult::Bought : UpgradeResult::Refused;
    if (view.atMaxLevel) return UpgradeResult::Nothing;
    if (view.canPay) return BuyUpgrade() ? UpgradeResult::Upgraded : UpgradeResult::Refused;
    // A video is requested only when the level cannot be paid, because the payable case has
    // already returned.
    if (view.videoOffered && UpgradeRewardVideo::CanShow())
        return BuyUpgradeByRewardAds() ? UpgradeResult::VideoRequested : UpgradeResult::Refused;
    return UpgradeResult::Nothing;
}

// No event is raised for a purchase here; the caller learns of it from the result.
bool VisualUpgrade::BuyVisual() {
    auto* p = Progress();
    if (p == nullptr || p->Visuals().IsVisualBought(type)) return false;
    if (!Charge(itemPrice(), "clothes slot " + TypeText(static_cast<int>(type)))) return false;
    (void)p->Visuals().AddVisual(type);
    if (auto* statistics = PlayerData::StatisticWrapper()) statistics->AddVisualBuyCount(1);
    return true;
}

bool VisualUpgrade::BuyUpgrade() {
    auto* p = Progress();
    // Must refuse whatever AddUpgrade would refuse, since its result is not looked at after the
    // charge.
    if (p == nullptr || !p->Visuals().IsVisualBought(type) || currentlevel() >= maxLevel()) return false;
    if (!Charge(upgradePrice(), "the next level of clothes slot " + TypeText(static_cast<int>(type))))
        return false;
    (void)AddUpgrade();
    if (auto* statistics = PlayerData::StatisticWrapper()) statistics->AddVisualUpgradeCount(1);
    return true;
}

bool VisualUpgrade::BuyUpgradeByRewardAds() {
    auto* p = Progress();
    if (p == nullptr || !p->Visuals().IsVisualAvailableForRewardAds(type)) return false;
    // Copied so that the callback does not hold this row, which may be destroyed before the video
    // ends.
    const VisualType rewarded = type;
    return UpgradeRewardVideo::Show([rewarded] { (void)VisualUpgrade(rewarded).AddUpgrade(); },
                                    UpgradeRewardVideo::VisualPlacement());
}

bool VisualUpgrade::AddUpgrade() {
    auto* p = Progress();
    if (p == nullptr || !p->Visuals().IsVisualBought(type) || currentlevel() >= maxLevel()) return false;
    p->Visuals().IncVisualLevel(type);
    OnVisualUpgradedEvent.Invoke(type);
    return true;
}

// ---- improvements ----

double ImprovementUpgrade::itemPrice() const {
    auto* p = Progress();
    return p ? p->Improvements().GetImprovementPrice(type) : 0.0;
}

UpgradeRowView ImprovementUpgrade::View() const {
    UpgradeRowView view;
    auto* p = Progress();
    if (p == nullptr) return view;
    view.owned = p->Improvements().IsImprovementBought(type);
    // An improvement has a single step, so owned means level 1 of 1 and thereby the maximum.
    view.level = view.owned ? 1 : -1;
    view.maxLevel = 1;
    view.atMaxLevel = view.owned;
    // Location and type both count from 0 in code and from 1 in the key: location 0 with type 2
    // gives "improvement_1_3".
    view.nameKey = "improvement_" + TypeText(UpgradeCatalogue::ImprovementLocation(type) + 1) + "_" +
                   TypeText(static_cast<int>(type) + 1);
    if (const BaseAvatar* avatars = BaseAvatar::Instance()) view.icon = avatars->GetImprovementIcon(type);
    auto* table = Table("Improvements");
    // Without the table the multiplier 1.0 gives "+0%".
    view.perkText = PerkText(table ? table->GetValue2LNVV("Improvements", static_cast<int>(type) + 1) : 1.0);
    view.headerKey = "buy";
    // An owned row keeps the "buy" header and a visible but inactive price button, with no price
    // filled in.
    if (view.owned) return view;
    FillPrice(view, itemPrice());
    view.priceButtonActive = view.canPay;
    view.storeRedirect = !view.canPay;
    return view;
}

UpgradeResult ImprovementUpgrade::OnButtonClick() {
    // The view is needed only for ownership; BuyImprovement checks the price and balance itself
    // and reports a refusal.
    if (View().owned) return UpgradeResult::Nothing;
    return BuyImprovement() ? UpgradeResult::Bought : UpgradeResult::Refused;
}

bool ImprovementUpgrade::BuyImprovement() {
    auto* p = Progress();
    if (p == nullptr || p->Improvements().IsImprovementBought(type)) return false;
    if (!Charge(itemPrice(), "improvement " + TypeText(static_cast<int>(type)))) return false;
    (void)p->Improvements().AddImprovement(type);
    if (auto* statistics = PlayerData::StatisticWrapper()) statistics->AddImprovementCount(1);
    OnImprovementBoughtEvent.Invoke(type);
    return true;
}

// ---- skills (the older record) ----

namespace {
// Every skill method goes through this check, so a record that has not been initialised reads as
// no skills and no prices.
Data::DataWrapper* Older() {
    auto& older = Data::DataWrapper::Instance();
    return older.IsInited() ? &older : nullptr;
}
}  // namespace

double SkillUpgrade::upgradePrice() const {
    auto* older = Older();
    return older ? static_cast<double>(older->GetSkillUpgradePrice(type)) : 0.0;
}

float SkillUpgrade::itemPrice() const {
    auto* older = Older();
    return older ? static_cast<float>(older->GetSkillPrice(type)) : 0.0f;
}

int SkillUpgrade::level() const {
    auto* older = Older();
    return older ? older->GetSkillLevel(type) : -1;
}

int SkillUpgrade::maxLevel() const {
    auto* older = Older();
    return older ? older->GetSkillMaxLevel() : 0;
}

// Fills the price fields itself, because FillPrice would compare with the current soft balance and
// not with the older record's. The price text is capped at 2147483647, since converting a larger
// double to int is undefined.
UpgradeRowView SkillUpgrade::View() const {
    UpgradeRowView view;
    auto* older = Older();
    if (older == nullptr) return view;
    view.owned = older->IsSkillBought(type);
    view.level = level();
    view.maxLevel = maxLevel();
    view.nameKey = "skill_" + TypeText(static_cast<int>(type) + 1);
    if (const SkillsSetup* setup = SkillsSetup::Instance()) view.icon = setup->GetIcon(type);
    view.showProgress = true;
    const double price = view.owned ? upgradePrice() : static_cast<double>(itemPrice());
    view.price = price;
    view.priceValid = IsChargeablePrice(price);
    view.canPay = view.priceValid && older->IsEnoughMoney(price);
    // The older record counts in whole coins: its prices read as plain numbers.
    view.priceText = TypeText(static_cast<int>(std::min(price, 2147483647.0)));
    if (!view.owned) {
        view.headerKey = "buy";
        view.priceButtonActive = view.canPay;
        return view;
    }
    view.headerKey = "upgrade";
    // The price fields are already filled at this point, so unlike the other rows a finished skill
    // keeps a price in its view; only the text is replaced.
    view.atMaxLevel = view.level >= view.maxLevel;
    // Five percent per level: level 3 gives "+15%", shown for income and viewers alike.
    view.perkText = "+" + TypeText(view.level * 5) + "%";
    view.perkViewersText = view.perkText;
    if (view.atMaxLevel) {
        view.priceText = "MAX";
        return view;
    }
    view.videoOffered = older->IsSkillAvailableForRewardAds(type);
    view.videoReady = view.videoOffered && UpgradeRewardVideo::CanShow();
    // Hidden only when a video is offered and the price cannot be paid. With neither money nor an
    // offer the button stays visible but inactive.
    view.showPriceButton = view.canPay || !view.videoOffered;
    view.priceButtonActive = view.canPay;
    return view;
}

UpgradeResult SkillUpgrade::OnButtonClick() {
    const UpgradeRowView view = View();
    if (!view.owned || view.atMaxLevel) return UpgradeResult::Nothing;
    if (view.canPay) return BuyUpgrade() ? UpgradeResult::Upgraded : UpgradeResult::Refused;
    // The video button of a skill only answers the tap: a skill's fifth level is not given for a video.
    if (view.videoOffered) return UpgradeResult::VideoRequested;
    return UpgradeResult::Nothing;
}

bool SkillUpgrade::BuyUpgrade() {
    auto* older = Older();
    if (older == nullptr || !older->IsSkillBought(type)) return false;
    // Cut to whole coins before the check, so an amount below one coin becomes 0 and is refused
    // instead of giving a level for nothing.
    const auto price = static_cast<int64_t>(upgradePrice());
    if (!IsChargeablePrice(static_cast<double>(price))) {
        engine::Debug::LogError("Upgrades: skill " + TypeText(static_cast<int>(type)) +
                                " has no valid price; nothing is bought");
        return false;
    }
    // The balance has to be checked first, as the result of the removal below is not looked at.
    if (!older->IsEnoughMoney(static_cast<double>(price))) return false;
    older->RemoveSoftCurrency(price);
    older->IncSkillLevel(type);
    older->IncSkillUpgradeCount();
    return true;
}

bool SkillUpgrade::AnyHeld() {
    auto* older = Older();
    if (older == nullptr) return false;
    // The loop runs up to and including Strategy, so that value must stay the last of the enum; a
    // skill added after it would be missed here and in SkillRows.
    for (int t = 0; t <= static_cast<int>(Data::SkillType::Strategy); ++t)
        if (older->GetSkillLevel(static_cast<Data::SkillType>(t)) > 0) return true;
    return false;
}

// ---- the catalogue of rows ----

std::vector<UpgradeTab> UpgradeCatalogue::Tabs() {
    // The order is set by this list and not by the enum's numbers; the skill tab, if present,
    // comes last.
    std::vector<UpgradeTab> tabs{UpgradeTab::equipment, UpgradeTab::visual, UpgradeTab::improvements};
    if (SkillUpgrade::AnyHeld()) tabs.push_back(UpgradeTab::skill);
    return tabs;
}

std::vector<SkillUpgrade> UpgradeCatalogue::SkillRows() {
    std::vector<SkillUpgrade> rows;
    for (int t = 0; t <= static_cast<int>(Data::SkillType::Strategy); ++t)
        rows.emplace_back(static_cast<Data::SkillType>(t));
    return rows;
}

std::vector<EquipmentUpgrade> UpgradeCatalogue::EquipmentRows() {
    std::vector<EquipmentUpgrade> rows;
    // Relies on the enum values running from 0 to the count without gaps, as the clothes and
    // improvement loops do.
    for (int t = 0; t < Data::EquipmentTypeCount; ++t) rows.emplace_back(static_cast<EquipmentType>(t));
    return rows;
}

std::vector<VisualUpgrade> UpgradeCatalogue::VisualRows() {
    std::vector<VisualUpgrade> rows;
    for (int t = 0; t < Data::VisualTypeCount; ++t) rows.emplace_back(static_cast<VisualType>(t));
    return rows;
}

int UpgradeCatalogue::ImprovementLocation(ImprovementsType type) {
    auto* table = Table("Improvements");
    // Without the table the result is -1, which matches no location of 0 or above, so such a
    // location gets no rows.
    return table ? table->GetValue0LNVV("Improvements", static_cast<int>(type) + 1) : -1;
}

std::vector<ImprovementUpgrade> UpgradeCatalogue::ImprovementRows(int location) {
    std::vector<ImprovementUpgrade> rows;
    for (int t = 0; t < Data::ImprovementsTypeCount; ++t) {
        const auto type = static_cast<ImprovementsType>(t);
        if (ImprovementLocation(type) == location) rows.emplace_back(type);
    }
    return rows;
}

namespace {
// Either way of getting the next step counts, but an offered video only while one can be shown.
// The maximum is tested first because a finished skill's view can still say canPay.
bool Buyable(const UpgradeRowView& view) {
    if (view.atMaxLevel) return false;
    return view.canPay || (view.videoOffered && view.videoReady);
}
}  // namespace

bool UpgradeCatalogue::CanBuyAnyEquipment() {
    for (const auto& row : EquipmentRows())
        if (Buyable(row.View())) return true;
    return false;
}

bool UpgradeCatalogue::CanBuyAnyVisual() {
    for (const auto& row : VisualRows())
        if (Buyable(row.View())) return true;
    return false;
}

bool UpgradeCatalogue::CanBuyAnyImprovement() {
    auto* p = Progress();
    // Location 0 merely stands in when there is no progress data; the views are then default ones
    // and none is buyable.
    for (const auto& row : ImprovementRows(p ? p->Location() : 0))
        if (Buyable(row.View())) return true;
    return false;
}

// The order of the checks is the priority, and each stops at its first buyable row. The skill tab
// is never chosen here, even when Tabs() lists it.
UpgradeTab UpgradeCatalogue::DefaultTab() {
    if (CanBuyAnyEquipment()) return UpgradeTab::equipment;
    if (CanBuyAnyVisual()) return UpgradeTab::visual;
    if (CanBuyAnyImprovement()) return UpgradeTab::improvements;
    return UpgradeTab::equipment;
}
