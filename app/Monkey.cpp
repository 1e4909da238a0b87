#include "app/Monkey.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/ScriptedTouch.h"
#include "app/UiProbe.h"
#include "data/save/PlayerData.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/EventSystem.h"

namespace app {

namespace {

// Between two actions: a tenth of a second to three quarters of one.
constexpr int kShortestPause = 6;
constexpr int kLongestPause = 45;

}  // namespace

bool Monkey::BeforeFrame(int64_t frame) {
    // A touch or key held from the frame before is let go first, so every press is a whole tap.
    if (holding_ == Holding::Touch) {
        ScriptedTouch::Up(point_);
        holding_ = Holding::Nothing;
    } else if (holding_ == Holding::BackKey) {
        engine::Input::QueueKeyUp(engine::KeyCode::Escape);
        holding_ = Holding::Nothing;
    } else if (played_ >= frames_) {
        return false;
    } else if (played_ >= nextAction_ && ScriptedTouch::Free()) {
        Act(frame);
    }
    ++played_;
    return true;
}

namespace {

// The monkey plays on: it never presses what leaves the game (the exit question's leave button, the
// developers' reset), by aim or by a random tap.
bool LeavesTheGame(const std::string& path) {
    for (const char* end : {"/LeaveButton", "/LoadBalanceAndResetButton"}) {
        const std::string suffix(end);
        if (path.size() >= suffix.size() &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
    }
    return false;
}

// A widget that leaves the game, found by its path's last name without building the path unless it may.
bool Leaves(const engine::GameObject& go) {
    const std::string& name = go.name();
    // Both names end in an n: most names are passed by at their last letter.
    if (name.empty() || name.back() != 'n') return false;
    return (name.ends_with("LeaveButton") || name.ends_with("LoadBalanceAndResetButton")) &&
           LeavesTheGame(PathOf(go));
}

}  // namespace

Monkey::Monkey(int64_t frames, uint64_t seed, bool verbose)
    : frames_(frames),
      random_(seed),
      verbose_(verbose),
      widgets_(std::make_unique<PressableWidgets>(Leaves)) {}

Monkey::~Monkey() = default;

void Monkey::Act(int64_t frame) {
    std::uniform_int_distribution<int> pause(kShortestPause, kLongestPause);
    nextAction_ = played_ + pause(random_);
    const double roll = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
    const long long f = static_cast<long long>(frame);
    if (roll < 0.6) {
        const std::vector<PressableWidgets::Reachable> widgets = widgets_->Now();
        if (!widgets.empty()) {
            const PressableWidgets::Reachable& chosen =
                widgets[std::uniform_int_distribution<std::size_t>(0, widgets.size() - 1)(random_)];
            // The listing aimed at it as a press of its path does, just now: its centre is where the press
            // goes. Only a widget whose path finds another object is aimed at by the path.
            const std::string path =
                verbose_ || !chosen.foundByItsPath ? PathOf(*chosen.object) : std::string();
            const std::optional<engine::Vector2> point =
                chosen.foundByItsPath ? std::optional<engine::Vector2>(chosen.centre) : AimAt(path).point;
            if (point) {
                if (verbose_) std::printf("monkey: frame %lld: press %s\n", f, path.c_str());
                point_ = *point;
                // The listing's hit test at the centre, just made, is what the press finds at the next
                // frame's input: nothing runs in between.
                if (chosen.foundByItsPath) engine::ui::EventSystem::HintNextPress(point_, chosen.hit);
                ScriptedTouch::Down(point_);
                holding_ = Holding::Touch;
                return;
            }
        }
    }
    if (roll < 0.95) {
        const double x = std::uniform_real_distribution<double>(0.0, 360.0)(random_);
        const double y = std::uniform_real_distribution<double>(0.0, 640.0)(random_);
        if (verbose_) std::printf("monkey: frame %lld: tap %.1f %.1f\n", f, x, y);
        point_ = ScriptedTouch::FromCanvas(x, y);
        // Interactable or not yet: the exit question's buttons wake up a few seconds after it opens, and a
        // touch that goes down the frame before they do is let go on a live button.
        if (widgets_->OnApart(point_)) return;
        ScriptedTouch::Down(point_);
        holding_ = Holding::Touch;
        return;
    }
    if (verbose_) std::printf("monkey: frame %lld: back\n", f);
    engine::Input::QueueKeyDown(engine::KeyCode::Escape);
    holding_ = Holding::BackKey;
}

std::string Monkey::Check(int64_t frame) const {
    const auto* resources = PlayerData::ResourcesWrapper();
    if (!PlayerData::IsInited() || resources == nullptr) return {};
    const struct {
        const char* name;
        double amount;
    } currencies[] = {{"soft", resources->SoftCurrency()},
                      {"hard", resources->HardCurrency()},
                      {"spin", resources->SpinCurrency()}};
    for (const auto& c : currencies) {
        if (!(c.amount >= 0.0) || !std::isfinite(c.amount)) {
            char line[160];
            std::snprintf(line, sizeof line, "at frame %lld the %s currency is %g",
                          static_cast<long long>(frame), c.name, c.amount);
            return line;
        }
    }
    return {};
}

}  // namespace app
