#pragma once

#include <optional>
#include <string>
#include <vector>

// The locations list as data: which location is opened, which is current, what each row's button says,
// where the list is focused, and the move. The row's button calls Move.
class LocationList {
  public:
    // What one row shows.
    struct Row {
        int index = 0;
        int requiredLevel = 0;
        // The player's level reaches the required level.
        bool isAvailable = false;
        // The current location.
        bool isActive = false;
        // Opened and not current: the button moves there.
        bool canMove = false;
        std::string nameKey;
        std::string descriptionKey;
        std::string icon;
        // Base income per second and the bonus over the garage's, from the "Locations" table.
        double baseIncome = 0.0;
        std::string incomeText;
        // "go", "active" or "required_lvl" (a format of the required level).
        std::string buttonKey;
    };

    // "Locations" table, first value column of row index + 1; an index outside the eight, or without a
    // row, gives the largest integer, so it never opens.
    static int RequiredLevel(int index);
    static double BaseIncome(int index);
    static bool IsOpened(int index);
    static std::vector<Row> Rows();
    static Row RowOf(int index);
    // The row's button text, upper-cased; the required level is filled in after the upper-casing, so
    // the number is never touched by it.
    static std::string ButtonText(const Row& row);
    // The first opened location never entered from the garage upwards; else the highest opened one;
    // none when neither exists.
    static std::optional<int> GetScrollFocus();
    // Moves to an opened location that is not the current one (raises the change event); false, and
    // nothing happens, otherwise.
    static bool Move(int index);
};
