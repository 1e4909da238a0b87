#pragma once

#include <string>
#include <vector>

// The prestige ladder as data: the state of every step, the block after a prestige, and taking a step.
// Steps count from 1 (the career every player starts in); the "Prestige" table gives each step's
// required level (price column) and income multiplier (value column). The row's button calls Take.
class PrestigeLadder {
  public:
    struct Step {
        int index = 0;
        int requiredLevel = 0;
        float multiply = 0.0f;
        // In the list of steps ever taken.
        bool taken = false;
        // At or below the current step.
        bool passed = false;
        // Its level is reached and it lies above the current step.
        bool open = false;
        // The one open step whose button shows: the highest open one, never taken.
        bool offered = false;
        // Offered while the block after the last prestige still runs.
        bool blocked = false;
        // How far the player's level has come towards this step, 0 to 1.
        float fill = 1.0f;
        // "status_last", "status_next" or "status_current"; "status_" + index names the career.
        std::string headerKey;
        std::string nameKey;
    };

    // The number of steps in the table.
    static int StepCount();
    // The step's required level; a step past the table's last row is out of reach (the largest integer).
    static int RequiredLevel(int index);
    static float Multiply(int index);
    static Step StepOf(int index);
    static std::vector<Step> Steps();
    // The block after a prestige still runs; an expired block timer is removed here.
    static bool IsBlocked();
    // StepOf(index) is offered and blocked (its countdown shows), without working out the rest of it.
    static bool IsOfferedAndBlocked(int index);
    // Seconds left of the block (0 when none).
    static int BlockSecondsLeft();
    // "HH:MM:SS" of the block left, the hours counted in full (a day is 24, never dropped); the divider
    // is ":" or a blank, so it can blink.
    static std::string BlockTimeText(bool divider);
    // A higher step can be taken now (badge of the ladder's button).
    static bool IsNextStepAvailable();
    // The main-screen button shows from PrestigeStartLevel on, or once a prestige was taken.
    static bool IsButtonShown();
    // Takes an offered, unblocked step: the run starts again at level 1 in the garage and the game
    // reloads location 0. False, and nothing changes, for any other step.
    static bool Take(int index);
    // Take would take that step now.
    static bool CanTake(int index);
};
