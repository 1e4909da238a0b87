// The catalogues the rows and announcements read: equipment stages, clothes, portraits, colours.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/SaveTestEnvironment.h"
#include "data/catalogues/VisualDefault.h"
#include "progression/locations/LocationSetup.h"
#include "progression/prestige/PrestigeSetup.h"
#include "progression/quests/QuestCatalogues.h"
#include "progression/upgrades/EquipmentsSetup.h"
#include "ui/popups/NewEquipmentPopup.h"
#include "ui/popups/NewVisualPopup.h"
#include "progression/wardrobe/BaseAvatar.h"
#include "progression/wardrobe/ColorSetup.h"
#include "progression/wardrobe/VisualSetup.h"

using Data::EquipmentType;
using Data::SexType;
using Data::VisualType;

namespace {

using CataloguesTest = PlayerStateTest;

// Reads the real assets, so a gap in the shipped data fails here. The loops go over the enum
// counts, which means a newly added kind needs catalogue entries before this passes.
TEST_F(CataloguesTest, TheShippedCataloguesReadAndCoverEveryKind) {
    const EquipmentsSetup* equipment = EquipmentsSetup::Instance();
    ASSERT_NE(equipment, nullptr);
    for (int t = 0; t < Data::EquipmentTypeCount; ++t) {
        const Equipments* entry = equipment->Find(static_cast<EquipmentType>(t));
        ASSERT_NE(entry, nullptr) << t;
        ASSERT_FALSE(entry->pair.empty());
        // Starting at level 0 gives the levels before the first announced one, such as 3, a stage
        // at or below them.
        EXPECT_EQ(entry->pair.front().level, 0);
        // Every announced level (each fifth up to the maximum) finds its own stage.
        for (int level = 5; level <= 200; level += 5)
            EXPECT_EQ(entry->StageAtOrBelow(level)->level, level) << t;
    }
    for (SexType sex : {SexType::Male, SexType::Female}) {
        const VisualSetup* clothes = VisualSetup::ForSex(sex);
        ASSERT_NE(clothes, nullptr);
        for (int t = 0; t < Data::VisualTypeCount; ++t) {
            EXPECT_NE(clothes->FindItem(static_cast<VisualType>(t), 0), nullptr) << "item 0 in every slot";
        }
        // Glasses have an extra item with the id -1, so a negative id is a real key in this slot
        // and not a sign of a missing item.
        EXPECT_NE(clothes->FindItem(VisualType::Glass, -1), nullptr);
    }
    ASSERT_NE(BaseAvatar::Instance(), nullptr);
    EXPECT_FALSE(BaseAvatar::Instance()->GetImprovementIcon(Data::ImprovementsType::Poster20).empty());
    ASSERT_NE(LocationSetup::Instance(), nullptr);
    EXPECT_FALSE(LocationSetup::Instance()->GetIcon(7).empty());
    // Location 7 is the last with a picture. The next index answers with an empty name and does
    // not read past the list.
    EXPECT_TRUE(LocationSetup::Instance()->GetIcon(8).empty());
    ASSERT_NE(PrestigeSetup::Instance(), nullptr);
    // The second argument picks between the variants of the extra picture, and false gives the
    // locked one.
    EXPECT_EQ(PrestigeSetup::Instance()->GetExtraIcon(10, false), "prestige_10_extra_locked");
    EXPECT_EQ(PrestigeSetup::Instance()->GetIcon(11), "") << "no picture past the ladder";
    ASSERT_NE(ColorSetup::Instance(), nullptr);
    EXPECT_EQ(ColorSetup::Instance()->GetColor(99).a, 0.0f) << "transparent black for a missing colour";
    // The default outfits list every slot with items the catalogue has, and nothing for another sex value.
    const Data::VisualDefault* outfits = Data::VisualDefault::Instance();
    ASSERT_NE(outfits, nullptr);
    for (SexType sex : {SexType::Male, SexType::Female})
        for (int t = 0; t < Data::VisualTypeCount; ++t) {
            const std::vector<int32_t>* ids = outfits->GetId(static_cast<VisualType>(t), sex);
            ASSERT_NE(ids, nullptr) << t;
            // An empty list would let the loop below pass without checking one item.
            ASSERT_FALSE(ids->empty());
            for (int32_t id : *ids)
                EXPECT_NE(VisualSetup::ForSex(sex)->FindItem(static_cast<VisualType>(t), id), nullptr);
        }
    // The value 2 is neither sex. Both lookups must answer null for it and not fall back to one of
    // the two outfits.
    EXPECT_EQ(outfits->GetVisualData(static_cast<SexType>(2)), nullptr);
    EXPECT_EQ(outfits->GetId(VisualType::Body, static_cast<SexType>(2)), nullptr);
}

// The quest catalogues are read at every location change from the text kept after the first read: each
// read is a catalogue of its own, equal to the asset, whatever an earlier reader did to its copy.
TEST_F(CataloguesTest, QuestCataloguesReadAgainAreFreshCopiesOfTheAsset) {
    auto firstIcons = QuestIcons::Load();
    auto firstList = MainQuestList::Load();
    ASSERT_NE(firstIcons, nullptr);
    ASSERT_NE(firstList, nullptr);
    ASSERT_FALSE(firstIcons->questIconPair.empty());
    ASSERT_FALSE(firstList->mainQuestRequirement.empty());
    // Name and count are taken by value before the first copies are altered, as they stand for the
    // asset in the comparison at the end.
    const std::string icon = firstIcons->questIconPair.front().icon;
    const int quests = firstList->GetQuestCount();
    firstIcons->questIconPair.front().icon = "changed by its reader";
    firstList->mainQuestRequirement.clear();
    auto againIcons = QuestIcons::Load();
    auto againList = MainQuestList::Load();
    ASSERT_NE(againIcons, nullptr);
    ASSERT_NE(againList, nullptr);
    // The first catalogue is still held here, so its address cannot have been reused and a
    // different pointer proves a separate object.
    EXPECT_NE(againIcons.get(), firstIcons.get());
    EXPECT_EQ(againIcons->questIconPair.front().icon, icon);
    // Were the two loads to share their data, the list cleared above would show in this count.
    EXPECT_EQ(againList->GetQuestCount(), quests);
}

TEST_F(CataloguesTest, LookupsAnswerTheFirstMatchAndMissValuesOtherwise) {
    // Two entries share type 0 and both hold an item 1, which lets the checks below tell the first
    // match from the last. The third has text where a number belongs.
    auto setup = VisualSetup::FromJson(R"({"VisualData": [
        {"type": 0, "nameKey": "first_body", "item": [{"id": 1, "icon": "a", "Price": 10, "ConnectedColor": 3}]},
        {"type": 0, "nameKey": "second_body", "item": [{"id": 1, "icon": "b"}, {"id": 2, "icon": "c"}]},
        {"type": "bad"}
    ]})",
                                       "VisualSetupTest");
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup->VisualData.size(), 2u) << "the unreadable slot is skipped";
    EXPECT_EQ(setup->GetTypeNameKey(VisualType::Body), "first_body");
    EXPECT_EQ(setup->GetItemIcon(VisualType::Body, 1), "a");
    // Item 1 exists twice and takes its icon from the first entry. Item 2 is only in the second,
    // so the search must go on when the first entry of the type lacks the id.
    EXPECT_EQ(setup->GetItemIcon(VisualType::Body, 2), "c");
    EXPECT_EQ(setup->GetItemPrice(VisualType::Body, 1), 10);
    EXPECT_EQ(setup->GetItemColorType(VisualType::Body, 1), Data::ColorType::Brunette);
    // A missing item costs -1 and not 0, so a caller can tell it from a free one.
    EXPECT_EQ(setup->GetItemPrice(VisualType::Body, 9), -1);
    EXPECT_EQ(setup->GetItemColorType(VisualType::Body, 9), Data::ColorType::None);
    EXPECT_EQ(setup->GetVisualItemCount(VisualType::Hair), -1);
    EXPECT_EQ(setup->GetTypeNameKey(VisualType::Hair), "");
    auto list = setup->GetVisualItemPropertiesList(VisualType::Body);
    list.clear();
    // Only the first Body entry is counted: it has one item, while the second has two. Clearing
    // the returned list must leave that count alone.
    EXPECT_EQ(setup->GetVisualItemCount(VisualType::Body), 1) << "the list handed out is a copy";

    BaseAvatar avatars;
    // With a single picture only index 0 is valid, so the next lookup falls outside the list and
    // must log an error and return an empty name.
    avatars.improvements = {"poster"};
    EXPECT_EQ(avatars.GetImprovementIcon(Data::ImprovementsType::Poster), "poster");
    EXPECT_EQ(avatars.GetImprovementIcon(Data::ImprovementsType::Grib), "") << "no picture, no crash";
    EXPECT_TRUE(Logged(engine::LogType::Error, "BaseAvatar: Incorrect index"));
    EXPECT_EQ(avatars.GetRandomSponsor(), "") << "an empty list";
}

TEST_F(CataloguesTest, AnnouncementsNameTheStageAndAFifthClothesLevelGivesTheOneMissingItemOrTheRoulette) {
    struct Key {
        EquipmentType type;
        int level;
        const char* key;
    };
    // The last number of the key is the stage. With a stage at each fifth level, levels 1, 5 and
    // 10 give 0, 1 and 2.
    for (const Key& k :
         {Key{EquipmentType::Mouse, 1, "equipment_1_0"}, Key{EquipmentType::Mouse, 5, "equipment_1_1"},
          Key{EquipmentType::Computer, 10, "equipment_8_2"}}) {
        EXPECT_EQ(NewEquipmentPopup::NameKey(k.type, k.level), k.key);
    }
    // A small Neck slot replaces the male clothes, so the number of missing items can be brought
    // down step by step: items 0, 1 and 2 are ordinary and 200 is special.
    VisualSetup::SetForSex(SexType::Male, VisualSetup::FromJson(R"({"VisualData": [{"type": 4, "item": [
        {"id": 0}, {"id": 1}, {"id": 2}, {"id": 200}]}]})",
                                                                "VisualSetupTest"));
    PlayerData::InfoWrapper()->Sex(SexType::Male);
    auto& visuals = PlayerData::ProgressWrapper()->Visuals();
    ASSERT_TRUE(visuals.IsItemInAvailable(VisualType::Neck, 0));
    // Item 0 is owned, which leaves 1 and 2 missing. With more than one candidate the choice goes
    // to the roulette.
    EXPECT_EQ(NewVisualPopup::OnNewVisual(VisualType::Neck).outcome, NewVisualPopup::Outcome::Roulette);
    visuals.AddItemInAvailableList(VisualType::Neck, 1);
    // Now that 1 is owned as well, only 2 is left. The call does more than report it: it also adds
    // the item to the save, so calling it again gives another outcome.
    const auto choice = NewVisualPopup::OnNewVisual(VisualType::Neck);
    EXPECT_EQ(choice.outcome, NewVisualPopup::Outcome::NewItem);
    EXPECT_EQ(choice.id, 2);
    EXPECT_TRUE(visuals.IsItemInAvailable(VisualType::Neck, 2))
        << "the one missing item is the player's at once";
    EXPECT_EQ(NewVisualPopup::OnNewVisual(VisualType::Neck).outcome, NewVisualPopup::Outcome::Nothing)
        << "the special item 200 does not count";
    // The clothes are kept per sex in static state, so the small catalogue is taken out before
    // other tests ask for the male one.
    VisualSetup::SetForSex(SexType::Male, nullptr);
}

}  // namespace
