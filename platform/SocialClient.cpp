/*
 * Simulates a delayed start-up: the first IsInitialized call stamps the time, and later calls
 * compare against it.
 */
#include "platform/SocialClient.h"

#include "engine/Time.h"

namespace platform {

namespace {
struct State {
    double readyAfter = 0.5;
    bool asked = false;
    double firstAsked = 0.0;
};
State& S() {
    static State state;
    return state;
}
}  // namespace

bool SocialClient::IsInitialized() {
    State& s = S();
    const double now = engine::Time::unscaledTime();
    if (!s.asked) {
        s.asked = true;
        s.firstAsked = now;
    }
    // With the default delay, a first call at 10.0 turns true from 10.5; a zero delay is ready
    // immediately.
    return s.readyAfter >= 0.0 && now - s.firstAsked >= s.readyAfter;
}

void SocialClient::SetReadyAfter(double seconds) {
    S().readyAfter = seconds;
}

void SocialClient::ResetForTests() {
    S() = State{};
}

}  // namespace platform
