#include "sdk/GDPR/KestrovaDialog.h"

#include "engine/Debug.h"
#include "engine/GameObject.h"

namespace Kestrova {

engine::GameObject* KestrovaDialog::CreateFromTemplate() {
    engine::GameObject* root = engine::GameObject::Create("KestrovaDialog");
    root->AddComponent<KestrovaDialog>();
    return root;
}

KestrovaDialog* KestrovaDialog::Instance() {
    if (KestrovaDialog* live = instance_.get()) return live;
    KestrovaDialog* found = engine::GameObject::FindObjectOfType<KestrovaDialog>();
    if (!found) {
        if (engine::GameObject* go = CreateFromTemplate()) found = go->GetComponent<KestrovaDialog>();
    }
    instance_ = found;
    return found;
}

void KestrovaDialog::Show(const std::string& title, const std::string& message, const std::string& buttonText) {
    header = title;
    text = message;
    button = buttonText;
    engine::Debug::Log("KestrovaDialog: " + title + " / " + message);
    gameObject()->SetActive(true);
}

bool KestrovaDialog::isShown() const { return gameObject() && gameObject()->activeInHierarchy(); }

void KestrovaDialog::Hide() {
    gameObject()->SetActive(false);
    if (instance_.get() == this) instance_.reset();
    engine::Destroy(gameObject());
}

void KestrovaDialog::OnDestroy() {
    if (instance_.get() == this) instance_.reset();
}

}  // namespace Kestrova
