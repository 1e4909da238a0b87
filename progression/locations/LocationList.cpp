/*
 * Builds the rows of the locations list from the player's progress, the "Locations" table and the
 * location catalogue, and starts a move to another location. RowOf gathers the level rule, the
 * current location and the income into one Row, which Rows, ButtonText and Move then rely on.
 * Nothing is stored between calls, so a row is a snapshot that goes stale once the level or
 * location changes.
 */
#include "progression/locations/LocationList.h"

#include <cmath>
#include <limits>

#include "core/MainController.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ProgressTables.h"
#include "data/localization/LocalizeTextCulture.h"
#include "data/localization/Localizator.h"
#include "engine/Debug.h"
#include "engine/Format.h"
#include "ui/widgets/UILocationElement.h"
#include "progression/locations/LocationSetup.h"

using PlayerSaveData::ProgressTables::Table;

namespace {
// Without progress the level reads as 0, and so does the location below, so rows can still be
// built.
int PlayerLevel() {
    auto* p = PlayerData::ProgressWrapper();
    return p ? p->Level() : 0;
}
int CurrentLocation() {
    auto* p = PlayerData::ProgressWrapper();
    return p ? p->Location() : 0;
}
bool InRange(int index) {
    return index >= 0 && index < Data::LocationTypeCount;
}
}  // namespace

int LocationList::RequiredLevel(int index) {
    if (!InRange(index)) return std::numeric_limits<int>::max();
    auto* table = Table("Locations");
    // A location the table has no row for never opens: its missing row would read as level 0.
    if (table == nullptr || table->MaxLevel("Locations") < index + 1) return std::numeric_limits<int>::max();
    // Table rows count from 1 and locations from 0, so location 0 reads row 1.
    return table->GetValue0LNVV("Locations", index + 1);
}

double LocationList::BaseIncome(int index) {
    if (!InRange(index)) return 0.0;
    auto* table = Table("Locations");
    return table ? table->GetValue2LNVV("Locations", index + 1) : 0.0;
}

bool LocationList::IsOpened(int index) {
    return InRange(index) && PlayerLevel() >= RequiredLevel(index);
}

LocationList::Row LocationList::RowOf(int index) {
    Row row;
    row.index = index;
    row.requiredLevel = RequiredLevel(index);
    row.isAvailable = IsOpened(index);
    row.isActive = index == CurrentLocation();
    row.canMove = row.isAvailable && !row.isActive;
    row.nameKey = "location_" + std::to_string(index + 1);
    row.descriptionKey = row.nameKey + "_description";
    if (const LocationSetup* setup = LocationSetup::Instance()) row.icon = setup->GetIcon(index);
    row.baseIncome = BaseIncome(index);
    // The bonus the table gives over the garage, rather than a fixed 10 % a row.
    const double garage = BaseIncome(0);
    // With a garage income of 10 and a row income of 12 this gives (1.2 - 1) * 100 = 20, shown as
    // "+20%". A garage income of 0, as when there is no table, gives 0 instead of a division by
    // zero.
    const double bonus = garage > 0.0 ? (row.baseIncome / garage - 1.0) * 100.0 : 0.0;
    row.incomeText = "+" + std::to_string(std::isfinite(bonus) ? std::llround(bonus) : 0) + "%";
    row.buttonKey = !row.isAvailable ? "required_lvl" : (row.isActive ? "active" : "go");
    return row;
}

std::string LocationList::ButtonText(const Row& row) {
    using Kestrova::Localization::Localizator;
    using Kestrova::Localization::LocalizeTextCulture;
    const std::string text = LocalizeTextCulture::ToUpper(Localizator::localized(row.buttonKey));
    if (row.isAvailable) return text;
    return engine::FormatOrKeep(text, {static_cast<int64_t>(row.requiredLevel)});
}

std::vector<LocationList::Row> LocationList::Rows() {
    std::vector<Row> rows;
    for (int i = 0; i < Data::LocationTypeCount; ++i) rows.push_back(RowOf(i));
    return rows;
}

std::optional<int> LocationList::GetScrollFocus() {
    for (int i = 0; i < Data::LocationTypeCount; ++i) {
        if (IsOpened(i) && !MainController::IsLocationUsed(i)) {
            engine::Debug::Log("1: GetScrollFocus on " + std::to_string(i));
            return i;
        }
    }
    // Reached when no opened location is left unentered. The scan runs downwards, so with
    // locations 0 to 3 opened it returns 3.
    for (int i = Data::LocationTypeCount - 1; i >= 0; --i) {
        if (IsOpened(i)) {
            engine::Debug::Log("2: GetScrollFocus on " + std::to_string(i));
            return i;
        }
    }
    return std::nullopt;
}

bool LocationList::Move(int index) {
    // An index out of range gets the largest integer as its required level, so canMove is false
    // and no separate range check is needed here.
    if (!RowOf(index).canMove) return false;
    UILocationElement::OnChangeLocationEvent.Invoke(CurrentLocation(), index);
    return true;
}
