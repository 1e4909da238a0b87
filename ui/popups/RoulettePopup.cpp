#include "ui/popups/RoulettePopup.h"

#include <algorithm>
#include <cmath>

#include "core/CustomeSoundController.h"
#include "data/localization/LocalizeTextCulture.h"
#include "data/localization/Localizator.h"
#include "data/save/PlayerData.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Tween.h"
#include "engine/ui/RectTransform.h"
#include "progression/quests/QuestEventHooks.h"
#include "progression/wardrobe/VisualSetup.h"

namespace {

using Kestrova::Localization::Localizator;

std::string UpperText(const std::string& key) {
    return Kestrova::Localization::LocalizeTextCulture::ToUpper(Localizator::localized(key));
}

// The item's picture when the game ships one, else the plain clothes icon.
std::string IconOrPlaceholder(const std::string& icon) {
    if (!icon.empty() && icon.find("..") == std::string::npos) {
        for (const char* ext : {".svg", ".png"})
            if (engine::Files::Exists(
                    engine::Files::Join(engine::Application::assetsPath(), "sprites/" + icon + ext)))
                return icon;
    }
    return "visual_item";
}

// The cells left of the centre mark: the fourth cell sits on it.
constexpr int kCenterCell = 3;
// Whole turns of the wheel before the winner comes round.
constexpr int kTurns = 3;

}  // namespace

// ---- a cell ----

void UIVisualItem::Init(int itemId, const std::string& iconSprite, const std::string& name) {
    id = itemId;
    if (icon) icon->SetSprite(iconSprite);
    if (label) label->SetText(name);
    SetFocusOff();
}

void UIVisualItem::SetFocusOff() {
    engine::Tweens::Kill(transform());
    transform()->SetLocalScale({1, 1, 1});
    if (back) {
        engine::Tweens::Kill(back.get());
        back->color = focusOffColor;
    }
}

void UIVisualItem::SetFocusOn() {
    engine::Tweens::Kill(transform());
    engine::Tweens::Scale(*transform(), 1.2f, 1.0f).SetEase(engine::Ease::OutElastic);
    if (back) {
        engine::Tweens::Kill(back.get());
        engine::Tweens::ColorTo(*back, focusOnColor, 0.25f);
    }
}

// ---- the strip ----

void Roulette::Init(const std::vector<int>& ids, const std::vector<std::string>& icons,
                    const std::vector<std::string>& names) {
    ids_ = ids;
    icons_ = icons;
    names_ = names;
    itemSlotList.clear();
    if (itemsParent) {
        for (UIVisualItem* cell : itemsParent->GetComponentsInChildren<UIVisualItem>(true))
            itemSlotList.emplace_back(cell);
    }
    isRolling = false;
    position = 0.0;
    Place();
}

void Roulette::Place() {
    if (ids_.empty()) return;
    const auto n = static_cast<long long>(ids_.size());
    const auto base = static_cast<long long>(std::floor(position));
    const float frac = static_cast<float>(position - static_cast<double>(base));
    for (std::size_t j = 0; j < itemSlotList.size(); ++j) {
        auto& cell = itemSlotList[j];
        if (!cell) continue;
        const long long k = base + static_cast<long long>(j);
        const auto i = static_cast<std::size_t>(((k % n) + n) % n);
        if (cell->Id() != ids_[i]) cell->Init(ids_[i], icons_[i], names_[i]);
        const float x = (static_cast<float>(j) - kCenterCell - frac) * cellPitch;
        if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(cell->transform())) {
            rect->SetAnchoredPosition({x, 0.0f});
        } else {
            cell->transform()->SetLocalPosition({x, 0.0f, 0.0f});
        }
    }
}

void Roulette::Run(int winnerIndex) {
    if (ids_.empty() || isRolling) return;
    const auto n = static_cast<long long>(ids_.size());
    const auto base = static_cast<long long>(std::floor(position));
    // The centred cell shows item (base + 3) mod n; the winner comes round after a few whole turns.
    long long k = base + kCenterCell + kTurns * std::max<long long>(n, 4);
    while (((k % n) + n) % n != winnerIndex) ++k;
    target = static_cast<double>(k - kCenterCell);
    elapsed = 0.0;
    // At full speed for a random while, then a slow-down of stopTime; the distance fixes the mix.
    const double spinTime = engine::Random::Range(1.0f, 3.0f);
    duration = spinTime + static_cast<double>(stopTime);
    fullSpeedShare = spinTime / duration;
    isRolling = true;
    for (auto& cell : itemSlotList)
        if (cell) cell->SetFocusOff();
    CustomeSoundController::PlayRouletteStart();
    CustomeSoundController::PlayRouletteTick();
}

// Full speed, then a quadratic slow-down to rest exactly on the target.
void Roulette::Update() {
    if (!isRolling) return;
    elapsed += engine::Time::deltaTime();
    const double t = std::min(1.0, elapsed / duration);
    const double a = fullSpeedShare;
    // Distance share covered: linear for t < a, then decelerating; continuous speed at t = a.
    const double total = a + (1.0 - a) / 2.0;
    double covered;
    if (t < a) {
        covered = t;
    } else {
        const double u = (t - a) / (1.0 - a);
        covered = a + (1.0 - a) * (u - u * u / 2.0);
    }
    position = target * (covered / total);
    if (t >= 1.0) {
        position = target;
        isRolling = false;
    }
    Place();
    if (!isRolling) {
        if (auto* cell = CenterCell()) cell->SetFocusOn();
        CustomeSoundController::PlayRouletteWin();
        if (OnStopped) OnStopped(CenteredId());
    }
}

UIVisualItem* Roulette::CenterCell() const {
    return itemSlotList.size() > kCenterCell ? itemSlotList[kCenterCell].get() : nullptr;
}

int Roulette::CenteredId() const {
    const auto* cell = CenterCell();
    return cell ? cell->Id() : -1;
}

// ---- the popup ----

void RoulettePopup::Init() {
    isStopped = false;
    if (button) {
        button->gameObject()->SetActive(true);
        button->transform()->SetLocalScale({1, 1, 1});
        button->SetText(UpperText("spin_roulette"));
    }
    if (light) light->Init();
    if (starParticles) starParticles->SetActive(false);
    if (roulette) roulette->OnStopped = [this](int id) { StoppedHandler(id); };
}

void RoulettePopup::SetArguments(const PopupArgs& args) {
    for (const auto& a : args)
        if (const auto* type = std::any_cast<Data::VisualType>(&a)) Setup(*type);
}

void RoulettePopup::Setup(Data::VisualType type) {
    const auto* setup = VisualSetup::Current();
    std::vector<int> notOwned;
    auto* progress = PlayerData::ProgressWrapper();
    if (setup != nullptr) {
        for (const auto& item : setup->GetVisualItemPropertiesList(type))
            if (progress == nullptr || !progress->Visuals().IsItemInAvailable(type, item.id))
                notOwned.push_back(item.id);
    }
    logic.Setup(type, notOwned);
    std::vector<std::string> icons, names;
    for (const int id : logic.itemList()) {
        icons.push_back(IconOrPlaceholder(setup ? setup->GetItemIcon(type, id) : std::string()));
        std::string name;
        if (setup != nullptr) {
            for (const auto& item : setup->GetVisualItemPropertiesList(type))
                if (item.id == id) name = Localizator::localized(item.nameKey);
            // A name the texts lack: the item's number, never a raw key.
            if (name.empty() || name.find('_') != std::string::npos) name = "#" + std::to_string(id);
        }
        names.push_back(name);
    }
    if (roulette) roulette->Init(logic.itemList(), icons, names);
    if (slotLabel && setup != nullptr) {
        const std::string key = setup->GetTypeNameKey(type);
        const std::string text = Localizator::localized(key);
        slotLabel->SetText(text == key ? std::string() : text);
    }
    isStopped = false;
}

void RoulettePopup::OnButtonClick() {
    if (IsClosing()) return;
    if (isStopped) {
        Collect();
        return;
    }
    if (!roulette || roulette->IsRolling() || logic.hasResult()) return;
    if (!logic.RunRoulette()) return;
    const auto& items = logic.itemList();
    const auto it = std::find(items.begin(), items.end(), logic.itemId());
    roulette->Run(static_cast<int>(it - items.begin()));
    if (button) {
        button->SetActive(false);
        engine::Tweens::Kill(button->transform());
        engine::Tweens::Scale(*button->transform(), 0.0f, 0.25f).SetEase(engine::Ease::InBack);
    }
}

void RoulettePopup::StoppedHandler(int id) {
    if (id != logic.itemId())
        engine::Debug::LogError("RoulettePopup: the wheel stopped on " + std::to_string(id) +
                                ", not on the winner");
    isStopped = true;
    if (button) {
        button->SetActive(true);
        engine::Tweens::Kill(button->transform());
        engine::Tweens::Scale(*button->transform(), 1.0f, 0.25f).SetEase(engine::Ease::OutBack);
        button->SetText(UpperText("collect"));
    }
    if (starParticles) starParticles->SetActive(true);
}

void RoulettePopup::Collect() {
    if (!isStopped || logic.isApplied()) return;
    const Data::VisualType type = logic.currentType();
    const int id = logic.itemId();
    if (logic.Apply()) QuestEventHooks::NewVisualEvent.Invoke(static_cast<int>(type), id);
    Hide();
}

// The back key collects a result on show and otherwise waits for the wheel.
void RoulettePopup::OnEscapeButtonClick() {
    if (isStopped) Collect();
}
