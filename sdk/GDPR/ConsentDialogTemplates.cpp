/*
 * Builds the consent dialog and the message box as object trees and offers both to the template
 * registry under their names. The small helpers each place a rectangle or dress an object as a
 * label, button or link, and the two builders stack these into pages. Each builder adds the dialog
 * component to the root before the widgets, because the button listeners capture a reference to
 * it. It then hands the component the objects it needs to reach later, and returns the root.
 */
#include "sdk/GDPR/ConsentDialogTemplates.h"

#include <string>

#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "sdk/GDPR/DelayShow.h"
#include "sdk/GDPR/KestrovaConsentDialog.h"
#include "sdk/GDPR/KestrovaConsentSimpleLocalizer.h"
#include "sdk/GDPR/KestrovaDialog.h"

namespace Kestrova {

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::ui::RectTransform;

// Channels run from 0 to 1 and the last is alpha: at 0.6 the shade darkens the game but leaves it
// visible.
constexpr engine::Color kShade{0.0f, 0.0f, 0.0f, 0.6f};
constexpr engine::Color kPanel{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kButton{0.196f, 0.518f, 1.0f, 1.0f};
constexpr engine::Color kInk{0.12f, 0.12f, 0.14f, 1.0f};

// An object with a UI rectangle spanning the given fraction of its parent, less a margin.
GameObject* Rect(const std::string& name, engine::Transform* parent, Vector2 anchorMin, Vector2 anchorMax,
                 Vector2 margin = {0.0f, 0.0f}) {
    // Creating the object with a RectTransform is what makes the cast on the next line valid.
    GameObject* go = GameObject::Create<RectTransform>(name, parent);
    auto* rect = static_cast<RectTransform*>(go->transform());
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    // The margin pulls both corners inward, so its sign flips for the upper one: {16, 8} gives a
    // lower-left offset of (16, 8) and an upper-right offset of (-16, -8).
    rect->SetOffsetMin(margin);
    rect->SetOffsetMax({-margin.x, -margin.y});
    return go;
}

// Puts a localized text on the object. The English wording is there from the start, and the
// localizer receives the same message code; the uppercase flag goes only to the localizer, so the
// English text set here keeps its own case.
engine::ui::Text* Label(GameObject* go, MessageCode code, int size, engine::ui::TextAnchor alignment,
                        bool uppercase = false) {
    auto* text = go->AddComponent<engine::ui::Text>();
    text->SetText(KestrovaConsentSimpleLocalizer::English(code));
    text->fontSize = size;
    text->alignment = alignment;
    text->color = kInk;
    // A label fills the button or link it sits on, so if it took taps it would cover the image
    // meant to receive them.
    text->raycastTarget = false;
    auto* localizer = go->AddComponent<KestrovaConsentSimpleLocalizer>();
    localizer->id = code;
    localizer->Uppercase = uppercase;
    return text;
}

// A button with its label: the image takes the tap, the label does not.
engine::ui::Button* ButtonWith(GameObject* go, MessageCode code, engine::Color color) {
    auto* image = go->AddComponent<engine::ui::Image>();
    image->color = color;
    auto* button = go->AddComponent<engine::ui::Button>();
    GameObject* label = Rect("Text", go->transform(), {0, 0}, {1, 1});
    auto* text = Label(label, code, 16, engine::ui::TextAnchor::MiddleCenter, true);
    // Label has just set the ink colour, so white must be assigned after that call.
    text->color = engine::Color::white();
    return button;
}

// A text link: the whole line takes the tap.
engine::ui::Button* Link(GameObject* go, MessageCode code) {
    auto* hit = go->AddComponent<engine::ui::Image>();
    // Alpha 0 hides the image but keeps it as the tap area; without it the link would have nothing
    // to hit, since its label ignores taps.
    hit->color = engine::Color{1, 1, 1, 0};
    auto* button = go->AddComponent<engine::ui::Button>();
    GameObject* label = Rect("Text", go->transform(), {0, 0}, {1, 1});
    Label(label, code, 14, engine::ui::TextAnchor::MiddleCenter);
    return button;
}

// Makes a full-size shade with a panel covering 88% of the width and 56% of the height. It returns
// the panel, where the content goes; the page itself is the panel's parent.
GameObject* Page(const std::string& name, engine::Transform* parent) {
    GameObject* page = Rect(name, parent, {0, 0}, {1, 1});
    page->AddComponent<engine::ui::Image>()->color = kShade;  // blocks taps on the game behind
    GameObject* panel = Rect("Panel", page->transform(), {0.06f, 0.22f}, {0.94f, 0.78f});
    panel->AddComponent<engine::ui::Image>()->color = kPanel;
    return panel;
}

}  // namespace

GameObject* BuildConsentDialogTemplate(engine::Transform* parent) {
    GameObject* root = GameObject::Create<RectTransform>("ConsentDialog", parent);
    auto* canvas = root->AddComponent<engine::ui::Canvas>();
    // The message box uses 1001, so it is drawn above this dialog when both are open.
    canvas->sortingOrder = 1000;
    auto* dialog = root->AddComponent<KestrovaConsentDialog>();

    // Privacy page: title, "please read and accept", the two document links and Accept.
    GameObject* privacyPanel = Page("PrivacyDialog", root->transform());
    // The rows are vertical bands of the panel, given as fractions from the bottom: title 0.8 to
    // 1, body 0.6 to 0.8, links 0.34 to 0.58, button 0.06 to 0.22. Keep them apart when moving
    // one, or two tap areas overlap. The links meet at 0.46, where their margins of 2 leave a gap
    // of 4.
    Label(Rect("Title", privacyPanel->transform(), {0, 0.8f}, {1, 1}, {16, 8}), MessageCode::ConsentNotice,
          22, engine::ui::TextAnchor::MiddleCenter);
    Label(Rect("Body", privacyPanel->transform(), {0, 0.6f}, {1, 0.8f}, {16, 4}), MessageCode::PleaseRead, 16,
          engine::ui::TextAnchor::MiddleCenter);
    Link(Rect("PolicyLink", privacyPanel->transform(), {0, 0.46f}, {1, 0.58f}, {16, 2}),
         MessageCode::PrivacyPolicy)
        ->onClick.AddListener([d = engine::Ref<KestrovaConsentDialog>(dialog)] {
            // The reference is tested at the time of the tap, so a tap with no dialog behind it
            // does nothing. The other listeners follow the same rule.
            if (d) d->OpenPolicy();
        });
    Link(Rect("TermsLink", privacyPanel->transform(), {0, 0.34f}, {1, 0.46f}, {16, 2}),
         MessageCode::TermsOfService)
        ->onClick.AddListener([d = engine::Ref<KestrovaConsentDialog>(dialog)] {
            if (d) d->OpenTerms();
        });
    ButtonWith(Rect("AcceptButton", privacyPanel->transform(), {0.15f, 0.06f}, {0.85f, 0.22f}),
               MessageCode::Accept, kButton)
        ->onClick.AddListener([d = engine::Ref<KestrovaConsentDialog>(dialog)] {
            if (d) d->OnPolicyAccepted();
        });

    // Personalisation page: the question, the policy link, Allow, and Deny held back a moment.
    GameObject* personalization = Rect("PersonalizationDialog", root->transform(), {0, 0}, {1, 1});
    personalization->AddComponent<engine::ui::Image>()->color = kShade;
    // This panel is taller than the one Page makes, 0.2 to 0.8 instead of 0.22 to 0.78, so the
    // page is put together by hand.
    GameObject* panel = Rect("Panel", personalization->transform(), {0.06f, 0.2f}, {0.94f, 0.8f});
    panel->AddComponent<engine::ui::Image>()->color = kPanel;
    Label(Rect("Title", panel->transform(), {0, 0.84f}, {1, 1}, {16, 8}), MessageCode::ConsentNotice, 22,
          engine::ui::TextAnchor::MiddleCenter);
    Label(Rect("Body", panel->transform(), {0, 0.56f}, {1, 0.84f}, {16, 4}), MessageCode::IfYouWantToSee, 15,
          engine::ui::TextAnchor::MiddleCenter);
    Link(Rect("CheckOut", panel->transform(), {0, 0.38f}, {1, 0.56f}, {16, 2}), MessageCode::CheckOut)
        ->onClick.AddListener([d = engine::Ref<KestrovaConsentDialog>(dialog)] {
            if (d) d->OpenPolicy();
        });
    ButtonWith(Rect("AllowButton", panel->transform(), {0.15f, 0.2f}, {0.85f, 0.34f}), MessageCode::Allow,
               kButton)
        ->onClick.AddListener([d = engine::Ref<KestrovaConsentDialog>(dialog)] {
            if (d) d->OnPersonalDataAllowed();
        });
    GameObject* deny = Rect("DenyButton", panel->transform(), {0.25f, 0.04f}, {0.75f, 0.16f});
    Link(deny, MessageCode::TapToDeny)->onClick.AddListener([d = engine::Ref<KestrovaConsentDialog>(dialog)] {
        if (d) d->OnPersonalDataDenied();
    });
    // Only the deny link is listed here; the allow button is not subject to the delay.
    auto* delay = personalization->AddComponent<DelayShow>();
    delay->delayShown.push_back(deny);
    delay->Delay = 2.0f;

    // The dialog gets whole pages, shade included: switching off a panel alone would leave its
    // shade covering the game and taking taps. Both pages are left as created, so choosing which
    // one shows is not done here.
    dialog->privacyDialog = privacyPanel->parent();
    dialog->personalizationDialog = personalization;
    return root;
}

// Builds the message box with empty texts. The component keeps pointers to the header, the body
// and the button's label, so the wording can be set for each message.
GameObject* BuildKestrovaDialogTemplate(engine::Transform* parent) {
    GameObject* root = GameObject::Create<RectTransform>("KestrovaDialog", parent);
    auto* canvas = root->AddComponent<engine::ui::Canvas>();
    canvas->sortingOrder = 1001;
    auto* box = root->AddComponent<KestrovaDialog>();
    GameObject* shade = Rect("Shade", root->transform(), {0, 0}, {1, 1});
    shade->AddComponent<engine::ui::Image>()->color = kShade;
    GameObject* panel = Rect("Panel", shade->transform(), {0.08f, 0.36f}, {0.92f, 0.64f});
    panel->AddComponent<engine::ui::Image>()->color = kPanel;
    // Label is not used here because it ties a text to a fixed message code and a localizer, while
    // these texts have no code.
    auto text = [](GameObject* go, int size) {
        auto* t = go->AddComponent<engine::ui::Text>();
        t->fontSize = size;
        t->alignment = engine::ui::TextAnchor::MiddleCenter;
        t->color = kInk;
        t->raycastTarget = false;
        return t;
    };
    box->header = text(Rect("Header", panel->transform(), {0, 0.7f}, {1, 1}, {12, 6}), 20);
    box->text = text(Rect("Text", panel->transform(), {0, 0.32f}, {1, 0.7f}, {12, 4}), 15);
    GameObject* ok = Rect("Button", panel->transform(), {0.3f, 0.06f}, {0.7f, 0.28f});
    ok->AddComponent<engine::ui::Image>()->color = kButton;
    ok->AddComponent<engine::ui::Button>()->onClick.AddListener([b = engine::Ref<KestrovaDialog>(box)] {
        if (b) b->Hide();
    });
    // This field holds the text on the button, not the button component, whose only listener was
    // attached above.
    box->button = text(Rect("Text", ok->transform(), {0, 0}, {1, 1}), 16);
    box->button->color = engine::Color::white();
    return root;
}

void RegisterConsentDialogTemplates() {
    // A builder already registered under the name is kept, so repeated calls change nothing. The
    // two names are checked separately, so one being present does not stop the other from being
    // added.
    if (!engine::Templates::FindBuilder(KestrovaConsentDialog::kTemplateName)) {
        engine::Templates::RegisterBuilder(KestrovaConsentDialog::kTemplateName, BuildConsentDialogTemplate);
    }
    if (!engine::Templates::FindBuilder(KestrovaDialog::kTemplateName)) {
        engine::Templates::RegisterBuilder(KestrovaDialog::kTemplateName, BuildKestrovaDialogTemplate);
    }
}

}  // namespace Kestrova
