#pragma once

#include <memory>
#include <string_view>

#include "engine/Animator.h"

// An animator parameter read every frame. Whether the animator's controller has it is the controller's
// alone, so it is asked again only when the animator shows another controller; the controller last asked
// is held, so a new one can never take its place at the same address unnoticed.
class KeptAnimatorParameter {
  public:
    explicit KeptAnimatorParameter(std::string_view name) : id_(name) {}

    bool Has(engine::Animator& animator) {
        if (animator.controller() != of_) {
            of_ = animator.controller();
            has_ = animator.HasParameter(id_);
        }
        return has_;
    }
    // The value, or 0 / false where the controller has no such parameter (nothing warned).
    float Float(engine::Animator& animator) { return Has(animator) ? animator.GetFloat(id_) : 0.0f; }
    bool Bool(engine::Animator& animator) { return Has(animator) && animator.GetBool(id_); }

  private:
    engine::AnimatorParameterId id_;
    std::shared_ptr<const engine::AnimatorController> of_;
    bool has_ = false;
};
