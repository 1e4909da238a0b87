/*
 * Opens PackOfferPopup through the popup registry, in its single-item form with a slot and an id
 * and in its pack form with a name. The tests press its handlers directly and read the result from
 * the player's save: the hard currency, the owned items and what is worn. The save and the remote
 * config are loaded before the registry is set up, and engine time is run where the popup has to
 * open or close.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "core/CoreTestEnvironment.h"
#include "data/config/RemoteConfig.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Runtime.h"
#include "ui/popups/PackOfferPopup.h"
#include "ui/popups/UIPopupController.h"

namespace {

using Data::VisualType;

// The table is indexed by the enumeration's value, so its order has to follow VisualType, and a
// new slot needs a new entry. Hair with id 102 gives "Hair102".
std::string ChipName(VisualType type, int id) {
    static const char* names[] = {"Body", "Hair", "Face", "Glass", "Neck", "Hands", "Pants", "Shoes"};
    return names[static_cast<int>(type)] + std::to_string(id);
}

class PackPreview : public CoreTestEnvironment {
  protected:
    // The wrappers belong to loaded player data, so Load comes first, and a failure there ends the
    // case before they are used.
    void SetUp() override {
        CoreTestEnvironment::SetUp();
        ASSERT_TRUE(PlayerData::Load());
        PlayerData::ProgressWrapper()->IsFirstSession(false);
        RemoteConfig::RemoteConfig::Init();
        registry = engine::Instantiate("Popups/PopupLayer")->GetComponent<UIPopupController>();
        registry->Init();
    }
    // Empties the balance and then adds, so the result is the exact amount whatever was there
    // before: 50 becomes 0 and then 15. An empty balance skips the removal.
    static void SetHard(double amount) {
        auto& r = *PlayerData::ResourcesWrapper();
        if (r.HardCurrency() > 0) r.RemoveCurrency(Data::CurrencyType::Hard, r.HardCurrency());
        r.AddCurrency(Data::CurrencyType::Hard, amount);
    }
    UIPopupController* registry = nullptr;
};

// The single-item form of the pack popup, as the packs page opens it for a tapped cell.
TEST_F(PackPreview, AnItemIsSoldOnlyAtARealPriceTheBalanceCovers) {
    struct Case {
        const char* name;
        VisualType slot;
        int id;
        double hard;
        bool shown;
        bool bought;
        double hardAfter;
    };
    // Hair 102 costs 15, so 15 and 14 lie on the two sides of the price. The last two cases have
    // money enough and must fail for the item itself.
    const Case cases[] = {
        {"a balance exactly the price buys it and leaves nothing", VisualType::Hair, 102, 15, true, true, 0},
        {"one short buys nothing and charges nothing", VisualType::Hair, 102, 14, true, false, 14},
        {"an item priced 0 (the bonus top) is never handed out here", VisualType::Body, 200, 50, false, false,
         50},
        {"an item the catalogue lacks closes the preview", VisualType::Shoes, 999, 50, false, false, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading again drops what the case before changed. Without it the hair bought in the
        // first case would already be owned in the second, which tries the same item.
        ASSERT_TRUE(PlayerData::Load());
        SetHard(c.hard);
        // The two arguments select the item form. The cast is unchecked, so it relies on the
        // registry giving this popup type for the value asked.
        auto* popup = static_cast<PackOfferPopup*>(
            registry->ShowPopupByType(PopupType::PackOfferPopup, {std::any(c.slot), std::any(c.id)}));
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->itemInfo.has_value(), c.shown);
        EXPECT_FALSE(popup->packInfo.has_value());
        engine::Runtime::Run(2.5, 1.0 / 60.0);
        int bought = 0;
        // The handler counts into a local of this turn, so it is removed right after the click.
        const int token = PackOfferPopup::OnBought.Add([&] { ++bought; });
        popup->OnBuyClick();
        PackOfferPopup::OnBought.Remove(token);
        auto& visuals = PlayerData::ProgressWrapper()->Visuals();
        EXPECT_EQ(bought == 1, c.bought);
        EXPECT_EQ(visuals.IsItemInAvailable(c.slot, c.id), c.bought);
        EXPECT_EQ(PlayerData::ResourcesWrapper()->HardCurrency(), c.hardAfter);
        if (c.bought) {
            EXPECT_EQ(visuals.GetCurrentVisualId(c.slot), c.id) << "worn at once";
        }
        engine::Runtime::Run(1.0, 1.0 / 60.0);
        // Has weight only where an item was shown: there the popup must have closed or be closing
        // after the click, also when the balance was one short. For the cases without an item the
        // last term makes it pass.
        EXPECT_TRUE(!popup->gameObject()->activeSelf() || popup->IsClosing() || !c.shown);
        // Whatever popup the short buy opened goes, so the next case starts with none.
        for (auto& p : registry->popup)
            if (p && p->gameObject()->activeSelf()) p->Hide();
        engine::Runtime::Run(1.0, 1.0 / 60.0);
    }
}

// The balance of 3 is below the price of 15, so wearing the item cannot depend on being able to
// pay for it.
TEST_F(PackPreview, AnOwnedItemOffersToWearItAndWearingChargesNothing) {
    auto& visuals = PlayerData::ProgressWrapper()->Visuals();
    visuals.AddItemInAvailableList(VisualType::Hair, 102);
    SetHard(3);
    auto* popup = static_cast<PackOfferPopup*>(
        registry->ShowPopupByType(PopupType::PackOfferPopup, {std::any(VisualType::Hair), std::any(102)}));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->itemInfo.has_value());
    ASSERT_TRUE(popup->equipButton);
    EXPECT_TRUE(popup->equipButton->gameObject()->activeSelf());
    EXPECT_FALSE(popup->buyButton->gameObject()->activeSelf());
    // Called although the button is hidden, to show that the handler itself refuses an owned item
    // and not just the layout.
    popup->OnBuyClick();
    EXPECT_EQ(PlayerData::ResourcesWrapper()->HardCurrency(), 3.0) << "an owned item is not sold twice";
    popup->OnEquipClick();
    EXPECT_EQ(visuals.GetCurrentVisualId(VisualType::Hair), 102);
    EXPECT_EQ(PlayerData::ResourcesWrapper()->HardCurrency(), 3.0);
    EXPECT_TRUE(popup->IsClosing());
}

// The popup is opened for one pack and then given another twice without a frame in between. Chips
// left from the first pack, or doubled by the repeat, would make the lists differ.
TEST_F(PackPreview, APackShownAfterAnotherListsOnlyItsOwnItems) {
    auto* popup = static_cast<PackOfferPopup*>(
        registry->ShowPopupByType(PopupType::PackOfferPopup, {std::any(std::string("Deep"))}));
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->packInfo.has_value());
    ASSERT_TRUE(popup->itemsParent);
    // Again on the same popup, as the store's preview is for every tile tapped, and within one frame.
    popup->SetArguments({std::any(std::string("Zombie"))});
    ASSERT_TRUE(popup->packInfo.has_value());
    popup->SetArguments({std::any(std::string("Zombie"))});
    std::vector<std::string> shown;
    engine::Transform* parent = popup->itemsParent->transform();
    for (int i = 0; i < parent->childCount(); ++i) {
        engine::GameObject* chip = parent->GetChild(i)->gameObject();
        // Only active chips count, since inactive children may stay under the parent.
        if (chip->activeSelf()) shown.push_back(chip->name());
    }
    std::vector<std::string> expected;
    for (const auto& [type, id] : popup->packInfo->Items) {
        EXPECT_EQ(id, 102);
        expected.push_back(ChipName(type, id));
    }
    // Compares order as well as content, so the chips have to stand as the pack lists its items.
    EXPECT_EQ(shown, expected);
}

}  // namespace
