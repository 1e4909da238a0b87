#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace Kestrova {

// Work handed to the main thread from any thread: Add appends under one lock; the main thread takes the
// whole list each frame (Drain), starts a wait in unscaled seconds for each entry, and runs the entries
// whose wait is over (RunDue). A wait started in one frame ends at the earliest in the next, even for 0.
class PendingExecutions {
  public:
    using Callback = std::function<void()>;

    // Any thread. A null callback is ignored.
    void Add(float delaySeconds, Callback callback);
    // Main thread: moves what was added into the waits, stamped with this frame and unscaled time.
    void Drain(double unscaledNow, int64_t frame);
    // Main thread: runs, in order of their start, the waits begun in an earlier frame whose delay is over.
    // A callback that throws is logged and the others still run.
    void RunDue(double unscaledNow, int64_t frame);
    // Main thread.
    [[nodiscard]] std::size_t WaitingCount() const { return waiting_.size(); }
    [[nodiscard]] std::size_t QueuedCount() const;

  private:
    struct Entry {
        float delay = 0.0f;
        Callback callback;
    };
    struct Wait {
        double start = 0.0;
        int64_t frame = 0;
        float delay = 0.0f;
        Callback callback;
    };

    // Begun in an earlier frame and its delay over.
    static bool IsDue(const Wait& wait, double unscaledNow, int64_t frame);

    mutable std::mutex lock_;
    std::vector<Entry> queued_;  // guarded by lock_
    // Whether queued_ may hold entries (written under lock_): a frame with nothing added takes no lock.
    std::atomic<bool> hasQueued_{false};
    std::vector<Wait> waiting_;  // main thread only
};

}  // namespace Kestrova
