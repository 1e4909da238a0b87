#pragma once

namespace platform {

// Desktop stand-in for the social network client the SDK waits for at start-up: it reports itself
// initialised a short while (in unscaled game time) after it was first asked.
class SocialClient {
  public:
    // Polled once a frame.
    static bool IsInitialized();
    // Seconds between the first question and readiness; a negative value means it never gets ready.
    static void SetReadyAfter(double seconds);
    // As before the first question (tests).
    static void ResetForTests();
};

}  // namespace platform
