#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "engine/Math.h"

namespace app {

class PressableWidgets;

// Plays at random for a while, as a restless player would: presses visible widgets a tap can reach, taps
// anywhere, and now and then the back key. The same seed plays the same game again, so a failure can be
// replayed. With verbose it prints every action with its frame number.
class Monkey {
  public:
    Monkey(int64_t frames, uint64_t seed, bool verbose);
    ~Monkey();
    // Before each frame; false once its time is up and its last touch is let go.
    bool BeforeFrame(int64_t frame);
    // After each frame: what the monkey found broken (a currency below zero), empty while all is well.
    std::string Check(int64_t frame) const;

  private:
    enum class Holding { Nothing, Touch, BackKey };

    void Act(int64_t frame);
    int64_t frames_;
    int64_t played_ = 0;
    int64_t nextAction_ = 0;
    std::mt19937_64 random_;
    bool verbose_;
    Holding holding_ = Holding::Nothing;
    engine::Vector2 point_{};
    // What a press can reach, kept from one action to the next while the UI tree stays as it is.
    std::unique_ptr<PressableWidgets> widgets_;
};

}  // namespace app
