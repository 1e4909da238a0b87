#pragma once

#include <optional>
#include <string>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "data/catalogues/CatalogueEnums.h"
#include "data/save/SaveDataEnums.h"
#include "progression/badges/UIVisualMarker.h"
#include "progression/wardrobe/ColorSetup.h"

enum class DressRoomItemType { None = 0, ForFree = 1, ForSale = 2 };

// One clothing item in the wardrobe list: icon, name, pack label, price with a buy button; a tap tries it
// on, the buy button buys it for hard currency and wears it.
class UIDressingRoomItem : public engine::Component {
  public:
    static inline engine::Event<Data::VisualType, int, bool> OnItemClickEvent;
    static inline engine::Event<Data::VisualType, int, bool> OnItemClickEvent2;
    static inline engine::Event<Data::VisualType, bool> OnColorPanelActivityChangedEvent;
    static inline engine::Event<> OnHairColorChangedEvent;
    static inline engine::Event<> OnResetColorEvent;

    engine::Ref<engine::ui::Image> icon;
    engine::Ref<engine::ui::Image> back;
    // The background's rectangle and its heights without and with the buy button.
    engine::Ref<engine::ui::RectTransform> backRect;
    float minHeight = 0.0f;
    float maxHeight = 0.0f;
    // Keeps the background's height whether or not the buy button shows.
    bool dontResize = false;
    engine::Ref<engine::ui::Text> nameLabel;
    engine::Ref<engine::ui::Image> label;
    engine::Ref<engine::GameObject> buyButton;
    engine::Ref<engine::ui::Text> priceLabel;
    engine::Ref<engine::GameObject> wornMark;
    // The "new" badge: the item is owned and was never looked at.
    engine::Ref<UIVisualMarker> marker;
    bool isWardrobe = true;
    // The background: not owned, worn, owned and not worn; the name: worn (focus on) or not.
    ColorPair backColorPair{
        {0.2f, 0.2f, 0.25f, 1.0f}, {0.30f, 0.85f, 0.39f, 1.0f}, {0.23f, 0.18f, 0.37f, 1.0f}};
    ColorPair labelColorPair{{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    // The hair colours, taken at Init; the cell does nothing with them.
    const ColorSetup* colorSetup = nullptr;

    Data::VisualType type = Data::VisualType::Body;
    Data::SpecVisualGroupType specVisualGroupType = Data::SpecVisualGroupType::None;
    std::string nameKey;
    int id = 0;
    int price = 0;
    DressRoomItemType itemType = DressRoomItemType::None;
    Data::ColorType colorType = Data::ColorType::None;

    int Id() const { return id; }
    bool isAvailable() const;
    bool IsAvailable() const { return isAvailable(); }
    bool isActive() const;

    void Init(Data::VisualType type, int id, const std::string& nameKey, const std::string& iconSprite,
              int price, const std::string& labelSprite, Data::ColorType colorType,
              Data::SpecVisualGroupType spec);
    void Refresh();
    // Follows the item clicks and, unless its list follows the balance for all its cells, the balance.
    void Subscribe(bool followBalance = true);
    void Unsubscribe();
    bool isSubscribed() const { return subscribed_; }
    void OnClick();
    void OnClickOnlyEvent();
    void Preview();
    void OnBuyButtonClick();
    void CheckBuyButton();
    // The price in white when the hard balance covers it, else in red; no balance is never enough.
    void ShowPriceAgainst(std::optional<double> hardBalance);
    // The hard balance, or none without a save or a hard entry in it.
    static std::optional<double> HardBalance();
    void ChangeNameLabelActivity(bool active);
    void OnDestroy() override { Unsubscribe(); }

    TAPCAST_FIELDS(UIDressingRoomItem, engine::Component, icon, back, backRect, minHeight, maxHeight,
                   dontResize, nameLabel, label, buyButton, priceLabel, wornMark, marker, isWardrobe,
                   backColorPair, labelColorPair)
    TAPCAST_METHODS(UIDressingRoomItem, engine::Component, OnClick, OnClickOnlyEvent, OnBuyButtonClick)

  private:
    void OtherItemClickHandler(Data::VisualType clickedType, int clickedId, bool force);
    void CurrencyAddedHandler(Data::CurrencyType currency, double amount);
    bool subscribed_ = false;
    // Held by their tokens: a list of cells going away removes its handlers without walking the events'
    // lists once per cell; the balance's handler is held, so a save loaded meanwhile is never touched.
    engine::Subscription currencySubscription_;
    engine::Event<Data::VisualType, int, bool>::Token itemClickToken_ = 0;
};
