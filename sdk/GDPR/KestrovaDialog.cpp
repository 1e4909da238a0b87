/*
 * Finds or creates a message box, fills its three labels and shows it until Hide destroys it.
 * Instance registers the box, and both Hide and OnDestroy undo that, so a later call looks for a
 * box afresh. Nothing here keeps the object across scene loads.
 */
#include "sdk/GDPR/KestrovaDialog.h"

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/ui/Text.h"
#include "sdk/GDPR/ConsentDialogTemplates.h"

namespace Kestrova {

std::string KestrovaDialog::headerText() const {
    return header ? header->GetText() : std::string();
}
std::string KestrovaDialog::messageText() const {
    return text ? text->GetText() : std::string();
}
std::string KestrovaDialog::buttonText() const {
    return button ? button->GetText() : std::string();
}

// Can return null when the template can't be instantiated or lacks the component. Null is then
// stored as well, so the next call tries again.
KestrovaDialog* KestrovaDialog::Instance() {
    if (KestrovaDialog* live = instance_.get()) return live;
    KestrovaDialog* found = engine::GameObject::FindObjectOfType<KestrovaDialog>();
    if (!found) {
        RegisterConsentDialogTemplates();
        if (engine::GameObject* go = engine::Instantiate(kTemplateName))
            found = go->GetComponent<KestrovaDialog>();
    }
    instance_ = found;
    return found;
}

void KestrovaDialog::Show(const std::string& title, const std::string& message,
                          const std::string& buttonText) {
    // Each label is optional; one that is not set is skipped and the box still appears.
    if (header) header->SetText(title);
    if (text) text->SetText(message);
    if (button) button->SetText(buttonText);
    engine::Debug::Log("KestrovaDialog: " + title + " / " + message);
    gameObject()->SetActive(true);
}

bool KestrovaDialog::isShown() const {
    return gameObject() && gameObject()->activeInHierarchy();
}

void KestrovaDialog::Hide() {
    gameObject()->SetActive(false);
    // Unregistered before Destroy, so a following Instance() call does not take the closing box
    // from instance_.
    if (instance_.get() == this) instance_.reset();
    engine::Destroy(gameObject());
}

void KestrovaDialog::OnDestroy() {
    // Covers destruction that did not go through Hide. The check protects a newer box that has
    // registered since.
    if (instance_.get() == this) instance_.reset();
}

}  // namespace Kestrova
