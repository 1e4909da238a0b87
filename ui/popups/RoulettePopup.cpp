/*
 * Runs the clothes wheel from the spin to the prize. SetArguments passes the slot to Setup, which
 * hands the items the player lacks to the rules object and fills the strip from the list that
 * object returns. A tap starts Roulette::Run; then SlowDownRoutine lowers the speed while Update
 * moves the cells, and the two meet in isMaxSlow. The winner's id comes back to the popup through
 * the static OnStopSpinningEvent, and the same button then collects. Setup must come before a
 * spin, since Run refuses an empty item list.
 */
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
    // A name with two dots in a row is turned down before it is joined to a path, so the lookup
    // stays under sprites. For an icon called hat it tries sprites/hat.svg, then sprites/hat.png,
    // and returns hat without the extension.
    if (!icon.empty() && icon.find("..") == std::string::npos) {
        for (const char* ext : {".svg", ".png"})
            if (engine::Files::Exists(
                    engine::Files::Join(engine::Application::assetsPath(), "sprites/" + icon + ext)))
                return icon;
    }
    return "visual_item";
}

// The moving cell that decides the winner: the fourth from the end side, the one about to cross the mark.
constexpr std::size_t kCenterCell = 3;
constexpr float kCellPitch = 98.0f;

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

void UIVisualItem::SetStartPosition() {
    // Sibling 0 lands at 98 * 0 - 294 = -294, sibling 3 at 0 on the mark and sibling 6 at 294.
    const float x = kCellPitch * static_cast<float>(transform()->GetSiblingIndex()) - 3.0f * kCellPitch;
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(transform())) {
        rect->SetAnchoredPosition({x, 0.0f});
    } else {
        transform()->SetLocalPosition({x, 0.0f, 0.0f});
    }
}

// ---- the strip ----

float Roulette::X(const UIVisualItem& cell) {
    if (const auto* rect = dynamic_cast<const engine::ui::RectTransform*>(cell.transform()))
        return rect->anchoredPosition().x;
    return cell.transform()->localPosition().x;
}

void Roulette::SetX(UIVisualItem& cell, float x) {
    if (auto* rect = dynamic_cast<engine::ui::RectTransform*>(cell.transform())) {
        rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
    } else {
        const auto p = cell.transform()->localPosition();
        cell.transform()->SetLocalPosition({x, p.y, p.z});
    }
}

engine::Vector3 Roulette::movingVector() const {
    return {(isLeft() ? -1.0f : 1.0f) * currentSpeed, 0.0f, 0.0f};
}

void Roulette::SetNextProperty(UIVisualItem& cell) {
    if (propertyList.empty()) return;
    // The last item leaves the index one past the end and the next call brings it back to 0, so
    // two items on six cells repeat as 0, 1, 0, 1, 0, 1.
    if (currentPropertyIndex < 0 || currentPropertyIndex >= static_cast<int>(propertyList.size()))
        currentPropertyIndex = 0;
    const Item& item = propertyList[static_cast<std::size_t>(currentPropertyIndex)];
    cell.Init(item.id, item.icon, item.name);
    ++currentPropertyIndex;
}

void Roulette::Init(const std::vector<Item>& itemList) {
    propertyList = itemList;
    itemSlotList.clear();
    currentItemSlotList.clear();
    if (itemsParent) {
        for (UIVisualItem* cell : itemsParent->GetComponentsInChildren<UIVisualItem>(true)) {
            cell->SetStartPosition();
            itemSlotList.emplace_back(cell);
        }
    }
    if (itemSlotList.empty()) return;
    // The cell at the end side stays where it is; the others move, listed from the end side on.
    const auto& first = *itemSlotList.front();
    const auto& last = *itemSlotList.back();
    // With seven cells scrolling left, the start is 294 and the end -294. The six moving cells
    // fill that distance of 588 exactly at 98 apart, so a cell that wraps keeps the spacing.
    startPosition = {isLeft() ? X(last) : X(first), 0.0f, 0.0f};
    endPositionX = isLeft() ? X(first) : X(last);
    if (isLeft()) {
        // Going left the list begins at sibling 1, going right at the last but one and counts
        // down; either way index 0 is the next cell to leave.
        currentItemSlotList.assign(itemSlotList.begin() + 1, itemSlotList.end());
    } else {
        currentItemSlotList.assign(itemSlotList.rbegin() + 1, itemSlotList.rend());
    }
    isMaxSlow = false;
    currentPropertyIndex = 0;
    currentSpeed = startSpeed;
    for (auto& cell : itemSlotList)
        if (cell) cell->SetFocusOff();
    for (auto& cell : currentItemSlotList)
        if (cell) SetNextProperty(*cell);
    spinTime = engine::Random::Range(1.0f, 3.0f);
}

void Roulette::Run() {
    // Needs more than three moving cells, as index 3 is read to find the winner, and at least one
    // item. A refused call leaves isRolling as it was, which OnButtonClick checks afterwards.
    if (isRolling || currentItemSlotList.size() <= kCenterCell || propertyList.empty()) return;
    isRolling = true;
    isMaxSlow = false;
    currentSpeed = startSpeed;
    slowDownRoutine = StartRoutine(SlowDownRoutine());
    CustomeSoundController::PlayRouletteStart();
    CustomeSoundController::PlayRouletteTick();
}

void Roulette::Stop() {
    isRolling = false;
    StopRoutine(slowDownRoutine);
}

// Full speed for spinTime, then a linear fall to the crawl, one step every timeStep.
engine::Routine Roulette::SlowDownRoutine() {
    co_await engine::WaitForSeconds(spinTime);
    // With a timeStep of 0 both the wait and the fall would be 0 and the loop would never reach
    // the crawl; the floor rules that out.
    const float step = std::max(0.01f, timeStep);
    // By default 1.2 / 2.5 * 0.1 = 0.048 a step, so 23 steps bring 1.2 down to 0.1 in about 2.3
    // seconds. A stopTime of 0 drops to the crawl in one step.
    const float fall = stopTime > 0.0f ? startSpeed / stopTime * step : startSpeed;
    while (true) {
        if (currentSpeed > minSlowValue) {
            // Held at minSlowValue and not at 0, since the strip must keep moving until a cell
            // crosses the mark.
            currentSpeed = std::max(minSlowValue, currentSpeed - fall);
        } else {
            isMaxSlow = true;
            co_return;
        }
        co_await engine::WaitForSeconds(step);
    }
}

void Roulette::Update() {
    if (!isRolling) return;
    // At speed 1.2 and a scale of 1000, a frame of 1/60 second moves the strip 20 units; at the
    // 0.1 crawl it is under 2.
    const float dx = movingVector().x * unitsPerSpeed * engine::Time::deltaTime();
    // Multiplying by side lets one comparison serve both directions: going left, x <= -294 becomes
    // -x >= 294.
    const float side = isLeft() ? -1.0f : 1.0f;
    int wrapped = -1;
    for (std::size_t i = 0; i < currentItemSlotList.size(); ++i) {
        UIVisualItem* cell = currentItemSlotList[i].get();
        if (cell == nullptr) continue;
        const float x = X(*cell) + dx;
        // Reaching -300 with the end at -294 and the start at 294 puts the cell back in at 288.
        if (side * x >= side * endPositionX) {
            // Out at the end side: back in at the start side, the overshoot kept, with the next item.
            SetX(*cell, startPosition.x + (x - endPositionX));
            SetNextProperty(*cell);
            // Only noted here, as reordering the list inside the loop would shift the cells still
            // to be visited.
            wrapped = static_cast<int>(i);
        } else {
            SetX(*cell, x);
        }
    }
    // Tested before the list is rotated: a cell passes the mark just as the front cell wraps, and
    // after the rotation index 3 would be the cell behind it.
    if (isMaxSlow && side * X(*currentItemSlotList[kCenterCell]) > 0.0f) RouletteWin();
    if (wrapped >= 0) {
        auto cell = currentItemSlotList[static_cast<std::size_t>(wrapped)];
        currentItemSlotList.erase(currentItemSlotList.begin() + wrapped);
        currentItemSlotList.push_back(cell);
    }
}

void Roulette::RouletteWin() {
    Stop();
    UIVisualItem* winner = currentItemSlotList[kCenterCell].get();
    winner->SetFocusOn();
    OnStopSpinningEvent.Invoke(winner->Id());
    CustomeSoundController::PlayRouletteWin();
}

// The cell nearest the mark.
UIVisualItem* Roulette::CenterCell() const {
    UIVisualItem* best = nullptr;
    for (const auto& cell : currentItemSlotList)
        if (cell && (best == nullptr || std::abs(X(*cell)) < std::abs(X(*best)))) best = cell.get();
    return best;
}

int Roulette::CenteredId() const {
    const auto* cell = CenterCell();
    return cell ? cell->Id() : -1;
}

// ---- the popup ----

void RoulettePopup::Init() {
    BasePopup::Init();
    isStopped = false;
    if (button) {
        button->gameObject()->SetActive(true);
        button->transform()->SetLocalScale({1, 1, 1});
        button->SetActive(true);
        button->SetText(UpperText("spin_roulette"));
    }
    if (light) light->Init();
    if (starParticles) starParticles->SetActive(false);
    // Should Init run again on the same popup, the flag keeps the handler from being added twice
    // and so from answering one stop twice.
    if (!isSubscribed) {
        isSubscribed = true;
        Roulette::OnStopSpinningEvent.Add(this, &RoulettePopup::OnStopSpinningHandler);
    }
}

void RoulettePopup::OnDestroy() {
    // The event is static and outlives the popup, so the handler must go before the object does.
    if (isSubscribed) Roulette::OnStopSpinningEvent.RemoveAll(this);
    isSubscribed = false;
    BasePopup::OnDestroy();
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
    std::vector<Roulette::Item> items;
    for (const int id : logic.itemList()) {
        Roulette::Item item{id, IconOrPlaceholder(setup ? setup->GetItemIcon(type, id) : std::string()), {}};
        if (setup != nullptr) {
            for (const auto& p : setup->GetVisualItemPropertiesList(type))
                if (p.id == id) item.name = Localizator::localized(p.nameKey);
            // A name the texts lack: the item's number, never a raw key.
            if (item.name.empty() || item.name.find('_') != std::string::npos)
                item.name = "#" + std::to_string(id);
        }
        items.push_back(std::move(item));
    }
    if (roulette) roulette->Init(items);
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
    // RunRoulette is asked last, so a tap while the strip turns does not reach the rules object.
    if (!roulette || roulette->IsRolling() || !logic.RunRoulette()) return;
    roulette->Run();
    if (!roulette->IsRolling()) return;
    if (button) {
        button->SetActive(false);
        engine::Tweens::Kill(button->transform());
        engine::Tweens::Scale(*button->transform(), 0.0f, 0.25f).SetEase(engine::Ease::InBack);
    }
}

// The strip stopped: what it shows is what the player wins.
void RoulettePopup::OnStopSpinningHandler(int id) {
    if (!logic.SetResult(id)) return;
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
    // The button and the back key both end here; isApplied keeps the prize from being given a
    // second time.
    if (!isStopped || logic.isApplied()) return;
    const Data::VisualType type = logic.currentType();
    const int id = logic.itemId();
    // The quest event goes out only if Apply succeeds, while the popup closes either way.
    if (logic.Apply()) QuestEventHooks::NewVisualEvent.Invoke(static_cast<int>(type), id);
    Hide();
}

// The back key collects a result on show and otherwise waits for the wheel.
void RoulettePopup::OnEscapeButtonClick() {
    if (isStopped) Collect();
}
