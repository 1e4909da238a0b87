#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace Kestrova {

// The SDK's one-button message box. It lives in the current scene only.
class KestrovaDialog : public engine::Component {
public:
    KestrovaDialog() { hooks_ = 0; }

    std::string header;
    std::string text;
    std::string button;

    // The registered box, else one in the scene, else a new one.
    static KestrovaDialog* Instance();
    void Show(const std::string& title, const std::string& message, const std::string& buttonText);
    // The button: hides the box and destroys it.
    void Hide();
    [[nodiscard]] bool isShown() const;

    void OnDestroy() override;

private:
    static engine::GameObject* CreateFromTemplate();
    static inline engine::Ref<KestrovaDialog> instance_;
};

}  // namespace Kestrova
