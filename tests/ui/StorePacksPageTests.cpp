#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/config/RemoteConfig.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Preferences.h"
#include "data/localization/Localizator.h"
#include "support/LogCapture.h"
#include "ui/PopupTestScene.h"
#include "ui/popups/StorePopup.h"
#include "ui/popups/StorePopupPacks.h"

using Kestrova::Localization::Localizator;
using Kestrova::Localization::SystemLanguage;

namespace {

// The store's packs page over a remote price list of its own.
class StorePacksPageTest : public PopupScene {
  protected:
    StorePacksPage* OpenPage(const std::string& prices) {
        engine::Preferences::SetString("clothes_shop_prices", prices);
        RemoteConfig::RemoteConfig::UpdateStorePrices();
        engine::GameObject* store = engine::Instantiate("Popups/StorePopup", registry->parent->transform());
        if (!store) return nullptr;
        // The store is open: its page builds only for a store the player sees.
        if (auto* popup = store->GetComponent<BasePopup>()) popup->Show();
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

// Opening the page again with the same packs on offer keeps their tiles (no chips built anew), and their slot
// words follow the language chosen meanwhile; a pack whose price changed is built again.
TEST_F(StorePacksPageTest, ReopeningKeepsTheTilesOfUnchangedPacksAndTheirWordsFollowTheLanguage) {
    const std::string prices = R"({"Packs": [{"Type": "Zombie", "Price": 75}, {"Type": "Deep", "Price": 120}],
                                   "Items": [{"Type": "Shoes", "Id": 101, "Price": 15}]})";
    StorePacksPage* page = OpenPage(prices);
    ASSERT_NE(page, nullptr);
    const auto tiles = [&] {
        std::vector<UIStorePackItem*> shown;
        for (int i = 0; i < page->packsParent->childCount(); ++i) {
            engine::GameObject* object = page->packsParent->GetChild(i)->gameObject();
            if (object->activeSelf()) shown.push_back(object->GetComponent<UIStorePackItem>());
        }
        return shown;
    };
    const auto chipWords = [](UIStorePackItem* tile) {
        std::vector<std::string> words;
        for (int i = 0; i < tile->itemsParent->childCount(); ++i) {
            engine::Transform* chip = tile->itemsParent->GetChild(i);
            if (!chip->gameObject()->activeSelf()) continue;
            engine::Transform* label = chip->Find("Label");
            words.push_back(label ? label->gameObject()->GetComponent<engine::ui::Text>()->text : "");
        }
        return words;
    };
    const std::vector<UIStorePackItem*> first = tiles();
    ASSERT_EQ(first.size(), 2u);
    const std::vector<std::string> english = chipWords(first.front());
    ASSERT_FALSE(english.empty());
    const int chips = first.front()->itemsParent->childCount();

    Localizator::SetLanguage(SystemLanguage::Russian);
    page->gameObject()->SetActive(false);
    page->gameObject()->SetActive(true);
    EXPECT_EQ(tiles(), first) << "the same packs keep their tiles";
    EXPECT_EQ(first.front()->itemsParent->childCount(), chips) << "no chip built again";
    const std::vector<std::string> russian = chipWords(first.front());
    EXPECT_EQ(russian.size(), english.size());
    EXPECT_NE(russian, english) << "the slot words are the language's";
    Localizator::SetLanguage(SystemLanguage::English);
    page->gameObject()->SetActive(false);
    page->gameObject()->SetActive(true);
    EXPECT_EQ(chipWords(first.front()), english);

    // A new price for the zombie pack: the page shows it on new tiles, in the remote order.
    engine::Preferences::SetString(
        "clothes_shop_prices",
        R"({"Packs": [{"Type": "Zombie", "Price": 60}, {"Type": "Deep", "Price": 120}],
                                      "Items": [{"Type": "Shoes", "Id": 101, "Price": 15}]})");
    RemoteConfig::RemoteConfig::UpdateStorePrices();
    page->gameObject()->SetActive(false);
    page->gameObject()->SetActive(true);
    const std::vector<UIStorePackItem*> again = tiles();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(Shown(page->packsParent.get()), (std::vector<std::string>{"Zombie", "Deep"}));
    EXPECT_EQ(again.front()->info.Price, 60);
    EXPECT_EQ(again.front()->price->text, "60");
}

// The store wakes with the scene before the popup layer puts it away, and it comes in with the page it showed
// last before its opener turns it to the asked one: its packs page builds nothing for either (no tile, no
// cell). It is filled when the player sees it: the store opened on it, or turned to it.
TEST_F(StorePacksPageTest, ThePacksPageIsFilledOnlyWhenTheStoreShowsIt) {
    engine::Preferences::SetString("clothes_shop_prices",
                                   R"({"Packs": [{"Type": "Zombie", "Price": 75}],
                                       "Items": [{"Type": "Shoes", "Id": 101, "Price": 15}]})");
    RemoteConfig::RemoteConfig::UpdateStorePrices();
    engine::GameObject* store = engine::Instantiate("Popups/StorePopup", registry->parent->transform());
    ASSERT_NE(store, nullptr);
    engine::Transform* packs = store->transform()->Find("Packs");
    ASSERT_NE(packs, nullptr);
    auto* page = packs->gameObject()->GetComponent<StorePacksPage>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->gameObject()->activeInHierarchy()) << "the page wakes with the store";
    EXPECT_TRUE(page->packItems.empty());
    EXPECT_TRUE(page->uiItems.empty());

    registry->Init();
    engine::Runtime::Run(0.5);
    ASSERT_FALSE(store->activeSelf()) << "put away by the popup layer";
    const auto close = [&] {
        auto* popup = store->GetComponent<BasePopup>();
        popup->ForceFlag = true;
        popup->Hide();
        engine::Runtime::Run(0.5);
    };

    // Opened on the currency page: the packs page came in with the store and was turned away unbuilt.
    ASSERT_NE(registry->ShowPopupByType(PopupType::StorePopup, {StorePopup::StoreTabType::Currency}),
              nullptr);
    EXPECT_FALSE(page->gameObject()->activeInHierarchy());
    EXPECT_TRUE(page->packItems.empty());
    EXPECT_TRUE(page->uiItems.empty());
    close();

    BasePopup* shown = registry->ShowPopupByType(PopupType::StorePopup, {StorePopup::StoreTabType::Packs});
    ASSERT_EQ(shown, store->GetComponent<BasePopup>());
    ASSERT_TRUE(page->gameObject()->activeInHierarchy());
    EXPECT_EQ(Shown(page->packsParent.get()), (std::vector<std::string>{"Zombie"}));
    EXPECT_EQ(Shown(page->elementsParent.get()), (std::vector<std::string>{"Shoes101"}));
    const engine::Ref<UIStorePackItem> tile = page->packItems.begin()->second;
    close();

    // Opened on the currency page again, then turned to the packs: the same tile, the cells brought up to
    // date.
    ASSERT_NE(registry->ShowPopupByType(PopupType::StorePopup, {StorePopup::StoreTabType::Currency}),
              nullptr);
    EXPECT_FALSE(page->gameObject()->activeInHierarchy());
    store->GetComponent<StorePopup>()->OpenByType(StorePopup::StoreTabType::Packs);
    ASSERT_EQ(page->packItems.size(), 1u);
    EXPECT_EQ(page->packItems.begin()->second, tile);
    EXPECT_EQ(Shown(page->elementsParent.get()), (std::vector<std::string>{"Shoes101"}));
    close();

    // Opened on the packs page it showed last: filled for this opening too (an item bought meanwhile goes
    // last).
    PlayerData::ProgressWrapper()->Visuals().AddItemInAvailableList(Data::VisualType::Shoes, 101);
    ASSERT_NE(registry->ShowPopupByType(PopupType::StorePopup, {StorePopup::StoreTabType::Packs}), nullptr);
    ASSERT_TRUE(page->gameObject()->activeInHierarchy());
    ASSERT_EQ(page->uiItems.size(), 1u);
    EXPECT_TRUE(page->uiItems.front().cell->isAvailable());
    EXPECT_FALSE(page->uiItems.front().cell->buyButton->activeSelf()) << "owned: no price any more";
}

}  // namespace
