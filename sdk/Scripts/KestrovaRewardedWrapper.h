#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "sdk/Scripts/Networks/AdNetwork.h"
#include "sdk/Scripts/Networks/NetworkSingleton.h"

namespace Kestrova {

// The rewarded format over the networks of its queue. Every show keeps its own two callbacks: the reward
// is delivered at most once and the close exactly once, both on the main thread from OnUpdate, and a late
// or repeated report of a network never reaches another show.
class KestrovaRewardedWrapper {
  public:
    KestrovaRewardedWrapper(const std::vector<AdNetwork>& networksQueue, NetworkAction onLoaded);
    ~KestrovaRewardedWrapper() { *alive_ = false; }
    KestrovaRewardedWrapper(const KestrovaRewardedWrapper&) = delete;
    KestrovaRewardedWrapper& operator=(const KestrovaRewardedWrapper&) = delete;

    [[nodiscard]] bool IsLoaded();
    [[nodiscard]] bool IsShowing() const;
    void Load();
    // False when a show is running ("Already showing!") or no network had an ad; no callback follows then.
    bool Show(NetworkAction onComplete, NetworkAction onClose);
    // Main thread, every frame: delivers the queued callbacks and ends a show no network answered within
    // showTimeLimit seconds of real time (as closed without the reward).
    void OnUpdate(double unscaledNow);

    double showTimeLimit = 120.0;

  private:
    struct CurrentShow {
        AdNetwork network = AdNetwork::None;
        NetworkAction onComplete;
        NetworkAction onClose;
        bool completed = false;
    };
    INetworkRewarded* Find(AdNetwork network);
    // Any thread: a network reports the reward or the end of its ad.
    void OnNetworkComplete(AdNetwork from);
    void OnNetworkClose(AdNetwork from);
    // Under the lock: queues a callback of the current show for the next OnUpdate (an unset one queues
    // nothing).
    void TryEnqueueCallback(NetworkAction action);
    // Under the lock: the current show is over.
    void EndShow();

    std::vector<std::pair<AdNetwork, NetworkSingleton*>> networkWrappers;
    std::vector<AdNetwork> networksQueue;

    mutable std::mutex lock_;
    std::deque<NetworkAction> callbacks;  // guarded by lock_
    CurrentShow current_;                 // guarded by lock_; the last show's while isShowing is false
    bool isShowing = false;               // guarded by lock_
    double lastTimeVideoStarted = 0.0;    // guarded by lock_
    // Set under the lock whenever a show starts or a callback is queued: a frame with neither takes no lock.
    std::atomic<bool> busy_{false};
    // Networks outlive this wrapper: their late reports must not reach a dead one.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Kestrova
