#pragma once

#include <deque>
#include <mutex>
#include <utility>

namespace Kestrova {

// A first-in first-out queue that any thread may use; every operation holds the one lock throughout.
template <typename T>
class ConcurrentQueue {
  public:
    void Enqueue(T item) {
        std::lock_guard<std::mutex> guard(queueLock);
        queue_.push_back(std::move(item));
    }

    // Takes the first item; false (and a default item) when the queue is empty.
    bool TryDequeue(T& item) {
        std::lock_guard<std::mutex> guard(queueLock);
        if (queue_.empty()) {
            item = T{};
            return false;
        }
        item = std::move(queue_.front());
        queue_.pop_front();
        return true;
    }

  private:
    std::mutex queueLock;
    std::deque<T> queue_;
};

}  // namespace Kestrova
