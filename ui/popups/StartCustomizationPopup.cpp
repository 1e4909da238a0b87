/*
 * Runs the screen where a player picks a sex and a skin tone, and tidies the nickname. A tab click
 * raises a static event that the tabs, the panels and the popup all handle, so one tab lights and
 * the matching panel opens. Opening a panel runs Init on its choices again, which light up from
 * the saved values. A click on a choice raises a second static event that relights the choices;
 * saving the pick is left to other listeners, and only the nickname is written here. The static
 * events outlive the scene's objects, so each listener must unsubscribe before it is destroyed.
 */
#include "ui/popups/StartCustomizationPopup.h"

#include "core/CustomeSoundController.h"
#include "core/MainController.h"
#include "core/character/SexController.h"
#include "data/localization/Localizator.h"
#include "data/save/InfoDataWrapper.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/Tween.h"
#include "progression/prestige/PrestigeSetup.h"
#include "ui/UIController.h"

namespace {

// Gives -1 when there is no player info yet, so no choice with an id of 0 or more counts as the
// saved one.
int SavedValue(CustomizationType type) {
    auto* info = PlayerData::InfoWrapper();
    if (info == nullptr) return -1;
    return type == CustomizationType::Sex ? static_cast<int>(info->Sex()) : static_cast<int>(info->Skin());
}

}  // namespace

// ---- a choice ----

void UIStartCustomizationItem::Init() {
    // Runs on each call, unlike the subscription below: a panel calls Init every time it is shown,
    // and the highlight has to be read from the save again.
    Refresh();
    if (!isSubscribed) {
        isSubscribed = true;
        OnItemClickEvent.Add(this, &UIStartCustomizationItem::ClickHandler);
    }
    if (kind == CustomizationType::Skin) {
        const auto tone = static_cast<Data::SkinType>(id);
        // For a skin choice the id is the skin tone itself, so the frame's colour and the label
        // both come from it.
        if (frame) frame->color = SkinController::GetSkinColor(tone);
        const std::string label = SkinController::GetSkinLabel(tone);
        if (labelImage) {
            labelImage->sprite = label;
            // An image with no sprite could still draw as a plain block, so a tone without a label
            // gets a clear colour.
            labelImage->color = label.empty() ? engine::Color::clear() : engine::Color::white();
        }
    } else if (labelImage) {
        labelImage->color = engine::Color::clear();
    }
}

void UIStartCustomizationItem::Refresh() {
    SetActivity(SavedValue(kind) == id);
}

// Restarts from the unchosen colour each time, so a choice that is already lit fades in again when
// it is clicked or refreshed. The old tween is killed first; otherwise it would keep writing the
// colour after the reset. A choice without a background is still switched on as an object.
void UIStartCustomizationItem::SetActivity(bool isActive) {
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    if (!back) return;
    engine::Tweens::Kill(back.get());
    back->color = backColorPair.FocusOffColor();
    if (isActive) engine::Tweens::ColorTo(*back, backColorPair.FocusOnColor(), kFadeSeconds);
}

void UIStartCustomizationItem::OnClick() {
    OnItemClickEvent.Invoke(kind, id);
}

// Every subscribed choice hears each click, which is how the previous one goes dark: with ids 0
// and 1 of one kind, a click on 1 makes the comparison false for 0 and true for 1.
void UIStartCustomizationItem::ClickHandler(CustomizationType clickedType, int clickedId) {
    SetActivity(clickedType == kind && clickedId == id);
}

void UIStartCustomizationItem::Animate() {
    engine::Transform* t = transform();
    // Stops an earlier pop before the scale is reset, so two tweens never pull on the same
    // transform.
    engine::Tweens::Kill(t);
    t->SetLocalScale({0.8f, 0.8f, 0.8f});
    engine::Tweens::Scale(*t, 1.0f, 0.5f).SetEase(engine::Ease::OutBack);
}

// Tweens and the static click event both hold on to this object from outside, so they are released
// here; a later click would otherwise call into a destroyed choice.
void UIStartCustomizationItem::OnDestroy() {
    engine::Tweens::Kill(transform());
    if (back) engine::Tweens::Kill(back.get());
    if (isSubscribed) OnItemClickEvent.RemoveAll(this);
    isSubscribed = false;
}

// ---- tabs and panels ----

void StartCustomizationTab::Init() {
    if (isInit) return;
    isInit = true;
    OnTabClickEvent.Add(this, &StartCustomizationTab::TabClickHandler);
    MainController::PreloadSceneEvent.Add(this, &StartCustomizationTab::Unsubscribe);
}

// Reached from the scene preload and again from OnDestroy; the second pass finds nothing left to
// remove. isInit stays true, so a later Init does not subscribe the tab again.
void StartCustomizationTab::Unsubscribe() {
    OnTabClickEvent.RemoveAll(this);
    MainController::PreloadSceneEvent.RemoveAll(this);
}

void StartCustomizationTab::OnDestroy() {
    Unsubscribe();
    engine::Tweens::Kill(transform());
    if (body) engine::Tweens::Kill(body.get());
}

void StartCustomizationTab::OnTabClick() {
    CustomeSoundController::PlayButton();
    OnTabClickEvent.Invoke(kind);
}

void StartCustomizationTab::SetActive(bool value, bool force) {
    // Only a change of state changes the colour (a tab made in another colour takes its own at once).
    const engine::Color to = value ? colorActive : colorPassive;
    // Returns early when the state is unchanged and the body is missing, already in the target
    // colour or still fading. isActive starts true, so a first SetActive(true, true) on a body
    // drawn in another colour passes this test and is painted at once. While a fade runs, a
    // repeated call for the same state is ignored even with force.
    if (value == isActive && (!body || body->color == to || engine::Tweens::IsTweening(body.get()))) return;
    isActive = value;
    if (!body) return;
    engine::Tweens::Kill(body.get());
    // A time of zero or less also means an immediate change, which avoids a tween without a
    // duration.
    if (force || time <= 0.0f) {
        body->color = to;
    } else {
        engine::Tweens::ColorTo(*body, to, time);
    }
}

void StartCustomizationTab::Animate() {
    BottomSlide::BounceTab(*transform());
}

void StartCustomizationPanel::Init() {
    if (isSubscribed) return;
    isSubscribed = true;
    StartCustomizationTab::OnTabClickEvent.Add(this, &StartCustomizationPanel::TabClickHandler);
    MainController::PreloadSceneEvent.Add(this, &StartCustomizationPanel::Unsubscribe);
}

void StartCustomizationPanel::Unsubscribe() {
    StartCustomizationTab::OnTabClickEvent.RemoveAll(this);
    MainController::PreloadSceneEvent.RemoveAll(this);
}

void StartCustomizationPanel::OnDestroy() {
    Unsubscribe();
}

// The popup's Show handles the same event and reaches the same result, so the order in which the
// two run does not matter.
void StartCustomizationPanel::TabClickHandler(CustomizationType type) {
    if (type == kind) {
        Show();
    } else {
        Hide();
    }
}

void StartCustomizationPanel::Show() {
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    // Runs after the panel is switched on. Init is safe to repeat because each item subscribes
    // only once, and it brings the highlight back in line with the save.
    for (auto& item : items) {
        if (item) item->Init();
    }
}

void StartCustomizationPanel::Hide() {
    if (gameObject()->activeSelf()) gameObject()->SetActive(false);
}

// ---- the screen ----

void StartCustomizationPopup::Init() {
    // Must come before RefreshIcon, which takes the picture from it. Text and icon are refreshed
    // on every Init, while the subscriptions and the set-up of tabs and panels below happen once.
    if (setup == nullptr) setup = PrestigeSetup::Instance();
    RefreshText();
    RefreshIcon();
    if (isInited) return;
    isInited = true;
    StartCustomizationTab::OnTabClickEvent.Add(this, &StartCustomizationPopup::Show);
    MainController::PreloadSceneEvent.Add(this, &StartCustomizationPopup::Unsubscribe);
    Kestrova::Localization::Localizator::OnLanguageChanged.Add(this, &StartCustomizationPopup::RefreshText);
    for (auto& t : tab) {
        if (!t) continue;
        t->Init();
        // Paints the starting state without a fade, matching the sex panel that Setup and
        // ShowAnimated open.
        t->ChangeByActivatedCustomizationType(CustomizationType::Sex);
    }
    for (auto& p : panel) {
        if (p) p->Init();
    }
}

void StartCustomizationPopup::Unsubscribe() {
    StartCustomizationTab::OnTabClickEvent.RemoveAll(this);
    MainController::PreloadSceneEvent.RemoveAll(this);
    Kestrova::Localization::Localizator::OnLanguageChanged.RemoveAll(this);
}

void StartCustomizationPopup::OnDestroy() {
    Unsubscribe();
    // The banner listener was added as a lambda, so it can be removed only by its token; a token
    // of 0 means it was never added. Unsubscribe leaves it alone.
    if (bannerToken_ != 0) UIController::OnBannerOffsetChangedEvent.Remove(bannerToken_);
    bannerToken_ = 0;
    engine::Tweens::Kill(transform());
}

void StartCustomizationPopup::Show(CustomizationType type) {
    for (auto& p : panel) {
        if (!p) continue;
        if (p->Type() == type) {
            p->Show();
        } else {
            p->Hide();
        }
    }
    // Forced, so the tab colours switch in the same frame as the panels.
    for (auto& t : tab) {
        if (t) t->SetActive(t->Type() == type, true);
    }
}

void StartCustomizationPopup::Setup(CustomizationType activeType) {
    (void)activeType;
    Show(CustomizationType::Sex);
}

void StartCustomizationPopup::ShowAnimated() {
    Show(CustomizationType::Sex);
    ShowAnimation();
}

void StartCustomizationPopup::ShowAnimation() {
    // The token doubles as a guard: showing the screen several times adds a single listener.
    if (bannerToken_ == 0)
        bannerToken_ = UIController::OnBannerOffsetChangedEvent.Add([this] { FollowBanner(); });
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    // Places the panel for the present banner before the slide starts, as the event reports only
    // later changes.
    FollowBanner();
    slide_.In(*transform());
}

void StartCustomizationPopup::FollowBanner() {
    // The choice's panel stands on the banner as the main screen's bottom bar does, so the nickname and
    // Play stay in reach while a banner shows, and it goes back down when the banner goes.
    auto* panelRect = dynamic_cast<engine::ui::RectTransform*>(transform()->Find("Panel"));
    if (panelRect == nullptr) return;
    const float lift = UIController::instance != nullptr ? UIController::instance->BannerLift() : 0.0f;
    const engine::Vector2 at = panelRect->anchoredPosition();
    // Nothing to do when the height is already right, which spares a geometry update on each
    // repeated event.
    if (at.y == lift) return;
    panelRect->SetAnchoredPosition({at.x, lift});
    engine::ui::RectTransform::MarkGeometryChanged();  // a position alone brings no layout pass
}

void StartCustomizationPopup::HideAnimation(const std::function<void()>& onComplete) {
    slide_.OutAndOff(*transform(), onComplete);
}

void StartCustomizationPopup::RefreshText() {
    auto* progress = PlayerData::ProgressWrapper();
    if (!prestigeDescription || progress == nullptr) return;
    // The key is built from the prestige index: index 3 looks up status_description_3. Also runs
    // on a language change, so the text follows the new language.
    prestigeDescription->SetText(Kestrova::Localization::Localizator::localized(
        "status_description_" + std::to_string(progress->PrestigeIndex())));
}

void StartCustomizationPopup::RefreshIcon() {
    auto* progress = PlayerData::ProgressWrapper();
    if (!prestigeIcon || progress == nullptr) return;
    const int index = progress->PrestigeIndex();
    // The icon appears from index 2 upwards; at index 1 or below it is switched off and its sprite
    // is left as it was.
    prestigeIcon->gameObject()->SetActive(index > 1);
    if (index > 1) prestigeIcon->sprite = setup != nullptr ? setup->GetIcon(index) : std::string();
}

// Switches off the panels but not the popup's own object, and does not slide; HideAnimation does
// that.
void StartCustomizationPopup::Hide(const std::function<void()>& onComplete) {
    for (auto& p : panel) {
        if (p) p->Hide();
    }
    if (onComplete) onComplete();
}

void StartCustomizationPopup::HideFast() {
    slide_.Off(*transform());
}

// ---- the nickname ----

std::string Nickname::Clean(const std::string& typed) {
    std::string kept;
    kept.reserve(typed.size());
    for (unsigned char c : typed) {
        // C0 controls and DEL; the bytes of other characters (UTF-8) are kept whole.
        if (c < 0x20 || c == 0x7F) continue;
        kept.push_back(static_cast<char>(c));
    }
    // Only spaces are left to trim here, since tabs and line breaks went with the control
    // characters. Input that is empty or all spaces returns the default name at this point.
    const auto first = kept.find_first_not_of(' ');
    if (first == std::string::npos) return "Streamer";
    kept = kept.substr(first, kept.find_last_not_of(' ') - first + 1);
    // Cut at a whole character: count the bytes that start one.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const auto c = static_cast<unsigned char>(kept[i]);
        // In UTF-8 a byte of the form 10xxxxxx continues a character, so only the other bytes are
        // counted. With a limit of 16, the 17th starting byte finds the counter at 16 and the text
        // is cut just before it, never inside a character.
        if ((c & 0xC0) != 0x80 && characters++ == kMaxLength) {
            kept.resize(i);
            break;
        }
    }
    // The cut may have left a space at the end: 15 letters, a space and more letters keep the
    // space as the 16th character, and it is dropped here.
    const auto last = kept.find_last_not_of(' ');
    kept.resize(last == std::string::npos ? 0 : last + 1);
    return kept.empty() ? "Streamer" : kept;
}

void Nickname::ShowCurrentNickName() {
    auto* info = PlayerData::InfoWrapper();
    // Cleans the saved name for display only; the save itself is not changed.
    if (inputField && info != nullptr) inputField->SetTextWithoutNotify(Clean(info->Nick()));
}

void Nickname::SaveNickName() {
    auto* info = PlayerData::InfoWrapper();
    if (info == nullptr) return;
    const std::string nick = Clean(inputField ? inputField->GetText() : std::string());
    info->Nick(nick);
    // Puts the cleaned name back in the field, so the player sees exactly what was stored.
    if (inputField) inputField->SetTextWithoutNotify(nick);
}
