#pragma once

#include <cstdint>
#include <string>

#include "engine/Component.h"

namespace Kestrova {

// Talks to the publisher's native SDK: starts it with the player's consent, passes events to it and reads
// the user ids and the install referrer. Every call before the start, or after a failed one, does nothing.
class KestrovaAds : public engine::Component {
  public:
    // Starts the native SDK; a failure is logged and leaves it unbound, so start-up goes on without it.
    void InitForce(bool isPersonalizedEnabled);
    void Init(bool /*isPersonalizedEnabled*/) {}

    void SendEvent(const std::string& p1);
    void SendEvent(const std::string& p1, const std::string& p2);
    void SendEvent(const std::string& p1, const std::string& p2, const std::string& p3);
    void SendEvent(const std::string& p1, const std::string& p2, const std::string& p3,
                   const std::string& p4);
    void SendEvent(const std::string& p1, const std::string& p2, const std::string& p3, const std::string& p4,
                   const std::string& p5);

    std::string GetUserIds();
    // Read from the native SDK once it has answered something; later calls answer the kept text.
    std::string GetReferrer();
    int64_t GetReferrerInstallTime();

    // The native SDK has been started (the handle is bound).
    static bool IsBound() { return sdk_; }
    // Unbinds, as before the first start (tests).
    static void ResetForTests() { sdk_ = false; }

  private:
    void Send(const std::vector<std::string>& args);

    std::string cachedReferrer;
    static inline bool sdk_ = false;
};

}  // namespace Kestrova
