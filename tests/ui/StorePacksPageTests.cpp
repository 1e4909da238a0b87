#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/config/RemoteConfig.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Preferences.h"
#include "support/LogCapture.h"
#include "ui/PopupTestScene.h"
#include "ui/popups/StorePopupPacks.h"

namespace {

// The store's packs page over a remote price list of its own.
class StorePacksPageTest : public PopupScene {
  protected:
    StorePacksPage* OpenPage(const std::string& prices) {
        engine::Preferences::SetString("clothes_shop_prices", prices);
        RemoteConfig::RemoteConfig::UpdateStorePrices();
        engine::GameObject* store = engine::Instantiate("Popups/StorePopup", registry->parent->transform());
        if (!store) return nullptr;
        store->SetActive(true);
        engine::Transform* packs = store->transform()->Find("Packs");
        if (!packs) return nullptr;
        packs->gameObject()->SetActive(false);
        packs->gameObject()->SetActive(true);
        return packs->gameObject()->GetComponent<StorePacksPage>();
    }
    // The names of the shown children, in their order.
    static std::vector<std::string> Shown(engine::ui::RectTransform* parent) {
        std::vector<std::string> names;
        for (int i = 0; i < parent->childCount(); ++i)
            if (parent->GetChild(i)->gameObject()->activeSelf())
                names.push_back(parent->GetChild(i)->gameObject()->name());
        return names;
    }
};

TEST_F(StorePacksPageTest, TheGridSkipsBrokenEntriesPutsBoughtItemsLastAndABoughtItemEndsItsPacksTile) {
    testsupport::LogCapture log;
    StorePacksPage* page = OpenPage(R"({
        "Packs": [{"Type": "Zombie", "Price": 75}, {"Type": "Deep", "Price": 120}, {"Type": "Nobody", "Price": 9}],
        "Items": [{"Type": "Body", "Id": 102, "Price": 15}, {"Type": "Body", "Id": 102, "Price": 1},
                  {"Type": "Hair", "Id": 102, "Price": 0}, {"Type": "Shoes", "Id": 101, "Price": 15},
                  {"Type": "Body", "Id": 0, "Price": 15}]})");
    ASSERT_NE(page, nullptr);
    // Tiles in the remote order, each with a chip for every item its pack holds.
    EXPECT_EQ(Shown(page->packsParent.get()), (std::vector<std::string>{"Zombie", "Deep"}));
    for (const auto& [type, tile] : page->packItems) {
        ASSERT_TRUE(tile);
        EXPECT_EQ(Shown(tile->itemsParent.get()).size(), tile->info.Items.size());
        EXPECT_FALSE(tile->info.Items.empty());
    }
    // One cell per pack item priced above zero: the second listing and the free hair are left out, and so
    // is the ordinary top, which belongs to no pack.
    EXPECT_EQ(Shown(page->elementsParent.get()), (std::vector<std::string>{"Body102", "Shoes101"}));
    EXPECT_TRUE(log.Has("listed twice"));

    auto& resources = *PlayerData::ResourcesWrapper();
    resources.AddCurrency(Data::CurrencyType::Hard, 100 - resources.HardCurrency());
    page->uiItems.front().cell->OnBuyButtonClick();
    EXPECT_EQ(resources.HardCurrency(), 85.0) << "the first listing's price";
    EXPECT_EQ(PlayerData::ProgressWrapper()->Visuals().GetCurrentVisualId(Data::VisualType::Body), 102)
        << "worn at once";
    EXPECT_EQ(Shown(page->packsParent.get()), (std::vector<std::string>{"Deep"}))
        << "the zombie pack is started";
    EXPECT_EQ(Shown(page->elementsParent.get()), (std::vector<std::string>{"Shoes101", "Body102"}));
    EXPECT_EQ(page->uiItems.size(), 2u);
}

}  // namespace
