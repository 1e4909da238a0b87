#pragma once

#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace engine::ui {
class Text;
}

namespace Kestrova {

// The SDK's one-button message box. It lives in the current scene only.
class KestrovaDialog : public engine::Component {
  public:
    static constexpr const char* kTemplateName = "GDPR/KestrovaDialog";

    engine::Ref<engine::ui::Text> header;
    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Text> button;

    // The registered box, else one in the scene, else a new one.
    static KestrovaDialog* Instance();
    void Show(const std::string& title, const std::string& message, const std::string& buttonText);
    // The button: hides the box and destroys it.
    void Hide();
    [[nodiscard]] bool isShown() const;

    void OnDestroy() override;

    // The texts shown (empty for a missing text component).
    [[nodiscard]] std::string headerText() const;
    [[nodiscard]] std::string messageText() const;
    [[nodiscard]] std::string buttonText() const;

  private:
    static inline engine::Ref<KestrovaDialog> instance_;
};

}  // namespace Kestrova
