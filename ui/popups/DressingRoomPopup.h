#pragma once

#include <functional>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

#include "data/save/SaveDataEnums.h"
#include "progression/badges/UIVisualMarker.h"
#include "ui/widgets/BottomSlide.h"

class UIDressingRoomItem;

// A slot's tab of the wardrobe.
class DressingRoomTab : public engine::Component {
  public:
    static inline engine::Event<Data::VisualType> OnTabClickEvent;
    // The slot (its `type`; templates keep "type" for the class, so the data calls it "slot").
    Data::VisualType slot = Data::VisualType::Body;
    engine::Ref<engine::ui::Image> body;
    // The slot's picture, from the clothes catalogue.
    engine::Ref<engine::ui::Image> icon;
    engine::Color colorActive{1.0f, 0.82f, 0.29f, 1.0f};
    engine::Color colorPassive{0.23f, 0.18f, 0.37f, 1.0f};
    // Seconds of the colour fade when the tab changes without force.
    float time = 0.25f;
    // The slot's "new" badge: something owned there was never looked at.
    engine::Ref<UIVisualMarker> marker;
    bool isActive = true;
    bool isInit = false;
    Data::VisualType Type() const { return slot; }
    // Once: the badge follows the slot and the icon shows the slot's picture.
    void Init();
    void RefreshMarker();
    void OnTabClick();
    void SetActive(bool value, bool force);
    // A little bounce of the tab.
    void Animate();
    void OnDestroy() override;
    TAPCAST_FIELDS(DressingRoomTab, engine::Component, slot, body, icon, colorActive, colorPassive, time,
                   marker)
    TAPCAST_METHODS(DressingRoomTab, engine::Component, OnTabClick, Animate)
};

// A slot's list in the wardrobe: shown and hidden by the screen, its layout enabled once it has cells.
class BaseDressingRoomPanel : public engine::Component {
  public:
    engine::Ref<engine::ui::HorizontalOrVerticalLayoutGroup> layoutGroup;
    engine::Ref<engine::ui::ContentSizeFitter> sizeFitter;
    engine::ui::HorizontalOrVerticalLayoutGroup* LayoutGroup() const { return layoutGroup.get(); }
    // Shows or hides the list, then runs OnShow or OnHide.
    void SetActive(bool value);
    virtual void Subscribe() {}
    virtual void Unsubscribe() {}
    virtual void OnShow() {}
    virtual void OnHide() {}
    void OnEnable() override { Subscribe(); }
    void OnDisable() override { Unsubscribe(); }
    TAPCAST_FIELDS(BaseDressingRoomPanel, engine::Component, layoutGroup, sizeFitter)
};

// A slot's list of item cells, made the first time it is shown.
class DressingRoomPanel : public BaseDressingRoomPanel {
  public:
    Data::VisualType slot = Data::VisualType::Body;
    engine::Ref<engine::Transform> elementsParent;
    std::string elementPrefab = "DressingRoom/ItemCell";
    engine::Ref<engine::ui::Text> groupNameLabel;
    std::vector<engine::Ref<UIDressingRoomItem>> elements;
    bool isInited = false;
    // Unused: the list scrolls at once rather than on a timer.
    bool refreshRoutine = false;
    engine::Ref<engine::ui::ScrollRect> scroll;
    Data::VisualType Type() const { return slot; }
    void OnShow() override;
    void OnDestroy() override;
    TAPCAST_FIELDS(DressingRoomPanel, BaseDressingRoomPanel, scroll, slot, elementsParent, elementPrefab,
                   groupNameLabel)

  private:
    // The list follows the balance once for all its cells, in their order, rather than each cell on its own:
    // a currency change then walks the cells here instead of raising a handler per cell.
    void CurrencyAddedHandler(Data::CurrencyType currency, double amount);
    engine::Subscription balanceSubscription_;
};

// A hair colour cell. Its id is its own field, checked against the colour catalogue, never its place
// among its siblings, so reordering the cells cannot sell another colour.
class HairColorItem : public engine::Component {
  public:
    static inline engine::Event<int> OnHairColorChangedEvent;
    int id = -1;
    engine::Ref<engine::ui::Image> colorCell;
    engine::Ref<engine::GameObject> selector;
    engine::Ref<engine::GameObject> buttonBuy;
    engine::Ref<engine::ui::Text> priceLabel;
    bool isValid() const;
    int price() const;
    bool isBought() const;
    bool isSelected() const;
    // The hard-currency balance covers the price.
    bool isEnoughCurrency() const;
    void Init();
    void Refresh();
    void TakeALook();
    void OnClick();
    TAPCAST_FIELDS(HairColorItem, engine::Component, id, colorCell, selector, buttonBuy, priceLabel)
    TAPCAST_METHODS(HairColorItem, engine::Component, TakeALook, OnClick)
};

// The wardrobe at the bottom of the dressing room: tabs per slot, the slot's list, the hair colours.
class DressingRoomPopup : public engine::Component {
  public:
    std::vector<engine::Ref<DressingRoomPanel>> panel;
    std::vector<engine::Ref<DressingRoomTab>> tab;
    engine::Ref<engine::ui::CanvasGroup> hairColorPanel;
    engine::Ref<engine::GameObject> hairColorBlock;
    std::vector<engine::Ref<HairColorItem>> items;
    // The panel area is shorter on the slots without the colour strip, so more of the streamer shows.
    engine::Ref<engine::ui::RectTransform> panelRect;
    engine::Ref<engine::ui::RectTransform> colorPanelRect;
    engine::Ref<engine::ui::ScrollRect> colorScrollRect;
    float minPanelHeight = 0.0f;
    float maxPanelHeight = 0.0f;
    bool isInited = false;

    void Show(Data::VisualType type);
    // Slides the wardrobe up into place (a quarter second), or down off the screen and then hides it.
    void ShowAnimation();
    void HideAnimation(const std::function<void()>& onComplete = {});
    void Hide(const std::function<void()>& onComplete);
    void HideFast();
    void RefreshColorItems();
    // Lays the colour strip out again at once.
    void RefreshColorPanel();
    void RefreshColorItemsFor(int colorId);
    void OnColorPanelActivityChangedHandler(Data::VisualType type, bool isShowColorPanel);
    void OnDestroy() override;
    // The player closed the room (its cross or the back key): an interstitial when the ad policy allows one
    // now and the remote switch for this place is on. True when one was shown.
    static bool ShowClosingInterstitial();
    TAPCAST_FIELDS(DressingRoomPopup, engine::Component, panel, tab, hairColorPanel, hairColorBlock,
                   panelRect, colorPanelRect, colorScrollRect, minPanelHeight, maxPanelHeight)

  private:
    Data::VisualType shown_ = Data::VisualType::Body;
    engine::Event<int>::Token colorToken_ = 0;
    engine::Event<>::Token bannerToken_ = 0;
    void FollowBottomBar();
    void SetPanelHeight(float height);
    BottomSlide slide_;
};
