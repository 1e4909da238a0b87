#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Kestrova {

// The SDK's dialog templates, built in code: "GDPR/ConsentDialog" (two pages on their own canvas, with
// their buttons bound to the dialog) and "GDPR/KestrovaDialog" (a one-button message box).
engine::GameObject* BuildConsentDialogTemplate(engine::Transform* parent);
engine::GameObject* BuildKestrovaDialogTemplate(engine::Transform* parent);
// Registers both builders once.
void RegisterConsentDialogTemplates();

}  // namespace Kestrova
