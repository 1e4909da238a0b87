/*
 * Update polls the start time stamped by OnEnable, so nothing is timed until the component is
 * enabled.
 */
#include "sdk/GDPR/DelayShow.h"

#include "engine/Time.h"

namespace Kestrova {

void DelayShow::SetShown(bool shown) {
    for (auto& ref : delayShown) {
        if (engine::GameObject* go = ref.get()) go->SetActive(shown);
    }
}

void DelayShow::OnEnable() {
    SetShown(false);
    waiting_ = true;
    start_ = engine::Time::unscaledTime();
}

void DelayShow::Update() {
    if (!waiting_ || engine::Time::unscaledTime() - start_ < static_cast<double>(Delay)) return;
    // Cleared before onShown runs, so the callback fires once per enable and sees waiting() as
    // false.
    waiting_ = false;
    SetShown(true);
    if (onShown) onShown();
}

}  // namespace Kestrova
