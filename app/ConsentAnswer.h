#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include "engine/Math.h"

namespace app {

// Answers the consent dialogs of start-up the way a player would, for --consent: presses their buttons
// through the engine's hit test and input queue (accept: accept the policy, allow personalised ads; refuse:
// accept the policy, deny them once the deny link shows). Waits while a script or the monkey holds the
// finger.
class ConsentAnswerer {
  public:
    ConsentAnswerer(bool accept, bool verbose) : accept_(accept), verbose_(verbose) {}
    void BeforeFrame(int64_t frame);

  private:
    bool accept_;
    bool verbose_;
    bool pressing_ = false;
    engine::Vector2 point_{};
    // The tree at the last look that found none of the buttons there.
    std::optional<uint64_t> noneAt_;
};

// For headless runs nobody answers: tells once, for each dialog that holds start-up until the player answers,
// which one waits and how to answer it.
class WaitingDialogNotice {
  public:
    void AfterFrame(int64_t frame);

  private:
    std::set<std::string> told_;
};

}  // namespace app
