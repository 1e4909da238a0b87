#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Kestrova {

// Holds objects back for a while: each time it is enabled it hides them, and after Delay seconds of
// unscaled time it shows them again and tells onShown.
class DelayShow : public engine::Component {
  public:
    std::vector<engine::Ref<engine::GameObject>> delayShown;
    float Delay = 2.0f;
    std::function<void()> onShown;

    void OnEnable() override;
    void Update() override;
    [[nodiscard]] bool waiting() const { return waiting_; }

  private:
    void SetShown(bool shown);

    bool waiting_ = false;
    double start_ = 0.0;
};

}  // namespace Kestrova
