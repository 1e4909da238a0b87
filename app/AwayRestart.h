#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace app {

// A script's "away S": the game quits as on quit, and the program starts itself again on the same data
// folder, as a returning player, with S more seconds passed on both clocks; the new run goes on at the
// script's next command. What the new run needs travels in its environment.
struct AwayResume {
    std::string scriptText;          // the whole script, as first read (standard input is read only once)
    std::size_t nextCommand = 0;     // the index of the command to go on with
    std::chrono::seconds passed{0};  // time passed on both clocks, every absence so far
    std::chrono::seconds deviceError{0};  // what "clock" commands set the device's clock wrong by
    // Where the run's clock, moved by its frames, stood when it left (microseconds since the epoch), so
    // the next run goes on from the game time played rather than from the machine's clock.
    std::optional<std::chrono::microseconds> clock;
};

// The resume this run was started with, taken out of the environment (so no child of the game sees it);
// nullopt for a run of its own. A resume that cannot be read is an error, with why in *error.
std::optional<AwayResume> TakeAwayResume(std::string* error);
// Replaces this program with a fresh start of itself, with the same arguments, that goes on as the resume
// says. Returns only when it cannot, with why.
std::string StartAgainAfterAway(const AwayResume& resume);

}  // namespace app
