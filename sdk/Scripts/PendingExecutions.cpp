#include "sdk/Scripts/PendingExecutions.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/Debug.h"

namespace Kestrova {

void PendingExecutions::Add(float delaySeconds, Callback callback) {
    if (!callback) return;
    try {
        std::lock_guard<std::mutex> guard(lock_);
        queued_.push_back(Entry{delaySeconds, std::move(callback)});
        hasQueued_.store(true, std::memory_order_release);
    } catch (...) {
        // Out of memory while queueing: the work is dropped, as a full queue would drop it.
    }
}

std::size_t PendingExecutions::QueuedCount() const {
    std::lock_guard<std::mutex> guard(lock_);
    return queued_.size();
}

void PendingExecutions::Drain(double unscaledNow, int64_t frame) {
    if (!hasQueued_.load(std::memory_order_acquire)) return;
    std::vector<Entry> taken;
    {
        std::lock_guard<std::mutex> guard(lock_);
        taken.swap(queued_);
        hasQueued_.store(false, std::memory_order_relaxed);
    }
    // Entries run outside the lock, so a callback may queue more work without deadlocking.
    for (Entry& e : taken) waiting_.push_back(Wait{unscaledNow, frame, e.delay, std::move(e.callback)});
}

bool PendingExecutions::IsDue(const Wait& wait, double unscaledNow, int64_t frame) {
    return wait.frame < frame && unscaledNow - wait.start >= static_cast<double>(wait.delay);
}

void PendingExecutions::RunDue(double unscaledNow, int64_t frame) {
    // Most frames a wait or two is running and none is over: that is told by one look at each.
    if (std::none_of(waiting_.begin(), waiting_.end(),
                     [&](const Wait& wait) { return IsDue(wait, unscaledNow, frame); }))
        return;
    std::vector<Callback> due;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (IsDue(*it, unscaledNow, frame)) {
            due.push_back(std::move(it->callback));
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    for (Callback& cb : due) {
        try {
            cb();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("Delayed execution failed: ") + e.what());
        } catch (...) {
            engine::Debug::LogError("Delayed execution failed");
        }
    }
}

}  // namespace Kestrova
