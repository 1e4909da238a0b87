#pragma once

#include <algorithm>
#include <span>
#include <vector>

namespace engine {

// Walks a frame system's list of components over a copy of it, so that what a visit sets off (events
// that enable, disable, create or destroy components) does not disturb the walk. One destroyed during
// the walk is skipped: its destructor tells Gone (one made later at the same address was not in the copy
// either). The copy is kept from frame to frame, so a frame allocates nothing; a walk started inside
// another takes its own.
template <typename T>
class FrameWalk {
  public:
    static void Gone(T* item) {
        if (depth_ > 0) gone_.push_back(item);
    }

    // Visits, in list order, the items `take` picks as the walk starts that are still alive when reached.
    template <typename Take, typename Visit>
    static void Run(std::span<T* const> list, Take take, Visit visit) {
        std::vector<T*> own;
        std::vector<T*>& copy = depth_ > 0 ? own : kept_;
        copy.clear();
        for (T* item : list) {
            if (take(*item)) copy.push_back(item);
        }
        if (copy.empty()) return;
        ++depth_;
        struct Done {
            std::vector<T*>& copy;
            ~Done() {
                copy.clear();
                if (--depth_ == 0) gone_.clear();
            }
        } done{copy};
        for (T* item : copy) {
            if (!gone_.empty() && std::find(gone_.begin(), gone_.end(), item) != gone_.end()) continue;
            if (item->lifeToken()->alive) visit(*item);
        }
    }

  private:
    static inline int depth_ = 0;
    static inline std::vector<T*> kept_;
    static inline std::vector<T*> gone_;
};

}  // namespace engine
