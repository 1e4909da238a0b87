#include "ui/popups/StartCustomizationPopup.h"

#include "core/CustomeSoundController.h"
#include "core/character/SexController.h"
#include "data/localization/Localizator.h"
#include "data/save/InfoDataWrapper.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "progression/prestige/PrestigeSetup.h"

namespace {

int SavedValue(CustomizationType type) {
    auto* info = PlayerData::InfoWrapper();
    if (info == nullptr) return -1;
    return type == CustomizationType::Sex ? static_cast<int>(info->Sex()) : static_cast<int>(info->Skin());
}

}  // namespace

// ---- a choice ----

void UIStartCustomizationItem::Init() {
    Refresh();
    if (!isSubscribed_) {
        isSubscribed_ = true;
        OnItemClickEvent.Add(this, &UIStartCustomizationItem::ClickHandler);
    }
    if (kind == CustomizationType::Skin) {
        const auto tone = static_cast<Data::SkinType>(id);
        if (frame) frame->color = SkinController::GetSkinColor(tone);
        const std::string label = SkinController::GetSkinLabel(tone);
        if (labelImage) {
            labelImage->sprite = label;
            labelImage->color = label.empty() ? engine::Color::clear() : engine::Color::white();
        }
    } else if (labelImage) {
        labelImage->color = engine::Color::clear();
    }
}

void UIStartCustomizationItem::Refresh() {
    SetActivity(SavedValue(kind) == id);
}

void UIStartCustomizationItem::SetActivity(bool isActive) {
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    if (back) back->color = isActive ? focusOnColor : focusOffColor;
}

void UIStartCustomizationItem::OnClick() {
    OnItemClickEvent.Invoke(kind, id);
}

void UIStartCustomizationItem::ClickHandler(CustomizationType clickedType, int clickedId) {
    SetActivity(clickedType == kind && clickedId == id
                    ? true
                    : (clickedType == kind ? false : SavedValue(kind) == id));
}

void UIStartCustomizationItem::OnDestroy() {
    if (isSubscribed_) OnItemClickEvent.RemoveAll(this);
    isSubscribed_ = false;
}

// ---- tabs and panels ----

void StartCustomizationTab::OnTabClick() {
    CustomeSoundController::PlayButton();
    OnTabClickEvent.Invoke(kind);
}

void StartCustomizationTab::SetActive(bool value, bool force) {
    (void)force;
    isActive = value;
    if (body) body->color = value ? colorActive : colorPassive;
}

void StartCustomizationPanel::Show() {
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    for (auto& item : items) {
        if (item) item->Init();
    }
}

void StartCustomizationPanel::Hide() {
    if (gameObject()->activeSelf()) gameObject()->SetActive(false);
}

// ---- the screen ----

void StartCustomizationPopup::Init() {
    RefreshText();
    RefreshIcon();
    if (isInited) return;
    isInited = true;
    StartCustomizationTab::OnTabClickEvent.Add(this, &StartCustomizationPopup::Show);
    Kestrova::Localization::Localizator::OnLanguageChanged.Add(this, &StartCustomizationPopup::RefreshText);
    for (auto& t : tab) {
        if (t) t->ChangeByActivatedCustomizationType(CustomizationType::Sex);
    }
}

void StartCustomizationPopup::OnDestroy() {
    StartCustomizationTab::OnTabClickEvent.RemoveAll(this);
    Kestrova::Localization::Localizator::OnLanguageChanged.RemoveAll(this);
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
    for (auto& t : tab) {
        if (t) t->ChangeByActivatedCustomizationType(type);
    }
}

void StartCustomizationPopup::ShowAnimated() {
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    Show(CustomizationType::Sex);
}

void StartCustomizationPopup::RefreshText() {
    auto* progress = PlayerData::ProgressWrapper();
    if (!prestigeDescription || progress == nullptr) return;
    prestigeDescription->SetText(Kestrova::Localization::Localizator::localized(
        "status_description_" + std::to_string(progress->PrestigeIndex())));
}

void StartCustomizationPopup::RefreshIcon() {
    auto* progress = PlayerData::ProgressWrapper();
    if (!prestigeIcon || progress == nullptr) return;
    const int index = progress->PrestigeIndex();
    prestigeIcon->gameObject()->SetActive(index > 1);
    if (index > 1) {
        const PrestigeSetup* setup = PrestigeSetup::Instance();
        prestigeIcon->sprite = setup != nullptr ? setup->GetIcon(index) : std::string();
    }
}

void StartCustomizationPopup::Hide() {
    for (auto& p : panel) {
        if (p) p->Hide();
    }
}

void StartCustomizationPopup::HideFast() {
    if (gameObject()->activeSelf()) gameObject()->SetActive(false);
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
    const auto first = kept.find_first_not_of(' ');
    if (first == std::string::npos) return "Streamer";
    kept = kept.substr(first, kept.find_last_not_of(' ') - first + 1);
    // Cut at a whole character: count the bytes that start one.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        const auto c = static_cast<unsigned char>(kept[i]);
        if ((c & 0xC0) != 0x80 && characters++ == kMaxLength) {
            kept.resize(i);
            break;
        }
    }
    const auto last = kept.find_last_not_of(' ');
    kept.resize(last == std::string::npos ? 0 : last + 1);
    return kept.empty() ? "Streamer" : kept;
}

void Nickname::ShowCurrentNickName() {
    auto* info = PlayerData::InfoWrapper();
    if (inputField && info != nullptr) inputField->SetTextWithoutNotify(Clean(info->Nick()));
}

void Nickname::SaveNickName() {
    auto* info = PlayerData::InfoWrapper();
    if (info == nullptr) return;
    const std::string nick = Clean(inputField ? inputField->GetText() : std::string());
    info->Nick(nick);
    if (inputField) inputField->SetTextWithoutNotify(nick);
}
