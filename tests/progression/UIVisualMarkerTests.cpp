/*
 * Checks the red dots that point to clothes the player owns but has not yet looked at, on single
 * item cells and on the tab of a whole slot. Granting an item through the visuals wrapper makes it
 * new, and wearing it marks it as seen. Cells and tabs hand their slot and id to a marker, which
 * reads the save and switches its pictures. Live markers follow a change of the worn item by
 * themselves until the scene is left, while a grant is followed here by an explicit refresh or by
 * building the badge afterwards.
 */
#include "progression/badges/UIVisualMarker.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/MainController.h"
#include "data/SaveTestEnvironment.h"
#include "data/save/ProgressDataWrapper.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "ui/popups/DressingRoomPopup.h"
#include "ui/popups/UIDressingRoomItem.h"

namespace {

using Data::VisualType;

// A wardrobe tab and item cells built as the templates build them: each with its marker and red dot.
class UIVisualMarkerTest : public PlayerStateTest {
  protected:
    void TearDown() override {
        // Every entry must still be alive here, so a test that destroys an object early also takes
        // it out of the list.
        for (engine::GameObject* o : objects) engine::DestroyImmediate(o);
        PlayerStateTest::TearDown();
    }

    UIVisualMarker* Marker(engine::GameObject* owner) {
        engine::GameObject* dot = engine::GameObject::Create("Badge");
        dot->transform()->SetParent(owner->transform());
        auto* marker = owner->AddComponent<UIVisualMarker>();
        // The dot is the first of the marker's extra pictures, and that is the one the Dot helpers
        // read.
        marker->extra.emplace_back(dot);
        return marker;
    }
    DressingRoomTab* Tab(VisualType slot) {
        engine::GameObject* go = engine::GameObject::Create("Tab");
        objects.push_back(go);
        auto* tab = go->AddComponent<DressingRoomTab>();
        tab->slot = slot;
        // Slot and marker are in place before Init, which has to know both to set the dot.
        tab->marker = Marker(go);
        tab->Init();
        return tab;
    }
    UIDressingRoomItem* Cell(VisualType slot, int id) {
        engine::GameObject* go = engine::GameObject::Create("Item" + std::to_string(id));
        objects.push_back(go);
        auto* cell = go->AddComponent<UIDressingRoomItem>();
        // As with the tab, the marker is attached before Init passes the slot and id on to it.
        cell->marker = Marker(go);
        cell->Init(slot, id, "visual_item", "", 10, "", Data::ColorType::None,
                   Data::SpecVisualGroupType::None);
        return cell;
    }
    static bool Dot(const UIVisualMarker* marker) { return marker->extra.front()->activeSelf(); }
    static bool Dot(const DressingRoomTab* tab) { return Dot(tab->marker.get()); }
    static bool Dot(const UIDressingRoomItem* cell) { return Dot(cell->marker.get()); }
    static PlayerSaveData::VisualProgressWrapper& Visuals() {
        return PlayerData::ProgressWrapper()->Visuals();
    }

    std::vector<engine::GameObject*> objects;
};

TEST_F(UIVisualMarkerTest, ANewItemLightsItsCellAndItsSlotsTabOnly) {
    struct Case {
        const char* name;
        std::vector<std::pair<VisualType, int>> granted;
        bool hairTab, shoesTab, hair3, hair4;
    };
    const Case cases[] = {
        {"nothing new: the worn starting items were seen", {}, false, false, false, false},
        {"a new hair lights its cell and the hair tab", {{VisualType::Hair, 3}}, true, false, true, false},
        {"new shoes light the shoes tab, never a hair cell of the same id",
         {{VisualType::Shoes, 3}},
         false,
         true,
         false,
         false},
        {"two new hairs light both cells",
         {{VisualType::Hair, 3}, {VisualType::Hair, 4}},
         true,
         false,
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Loading again drops what the case before granted. Without it the shoes case would find
        // hair 3 still new and the hair tab lit.
        ASSERT_TRUE(PlayerData::Load());
        for (const auto& [slot, id] : c.granted) Visuals().AddItemInAvailableList(slot, id);
        // The badges made after the grant (the room opened later) and before it (the room kept) agree.
        DressingRoomTab* hairTab = Tab(VisualType::Hair);
        DressingRoomTab* shoesTab = Tab(VisualType::Shoes);
        // Hair 3 shares its id with the granted shoes 3, which proves that the slot is compared
        // and not just the number.
        UIDressingRoomItem* hair3 = Cell(VisualType::Hair, 3);
        UIDressingRoomItem* hair4 = Cell(VisualType::Hair, 4);
        EXPECT_EQ(Dot(hairTab), c.hairTab);
        EXPECT_EQ(Dot(shoesTab), c.shoesTab);
        EXPECT_EQ(Dot(hair3), c.hair3);
        EXPECT_EQ(Dot(hair4), c.hair4);
        // The badges of this case must not listen during the next one. The list is emptied as
        // well, or TearDown would destroy the same objects again.
        for (engine::GameObject* o : objects) engine::DestroyImmediate(o);
        objects.clear();
    }
}

TEST_F(UIVisualMarkerTest, AnItemGrantedWhileTheRoomIsOpenShowsOnTheNextRefresh) {
    DressingRoomTab* tab = Tab(VisualType::Neck);
    UIDressingRoomItem* cell = Cell(VisualType::Neck, 5);
    ASSERT_FALSE(Dot(tab));
    ASSERT_FALSE(Dot(cell)) << "an item not owned has nothing to look at";
    Visuals().AddItemInAvailableList(VisualType::Neck, 5);
    // Tab and cell are refreshed separately, since each owns a marker of its own: one asks about
    // the whole slot, the other about item 5.
    tab->RefreshMarker();
    cell->Refresh();
    EXPECT_TRUE(Dot(tab));
    EXPECT_TRUE(Dot(cell));
}

TEST_F(UIVisualMarkerTest, WearingTheNewItemClearsItsCellAndTheTabGoesWithTheLastNewItemOfTheSlot) {
    Visuals().AddItemInAvailableList(VisualType::Hair, 3);
    Visuals().AddItemInAvailableList(VisualType::Hair, 4);
    DressingRoomTab* tab = Tab(VisualType::Hair);
    UIDressingRoomItem* hair3 = Cell(VisualType::Hair, 3);
    UIDressingRoomItem* hair4 = Cell(VisualType::Hair, 4);
    ASSERT_TRUE(Dot(tab));

    // Trying it on in the room writes the worn id, which marks it seen: every badge follows by itself.
    Visuals().SetCurrentVisualId(VisualType::Hair, 3);
    EXPECT_FALSE(Dot(hair3));
    EXPECT_TRUE(Dot(hair4));
    EXPECT_TRUE(Dot(tab)) << "hair 4 is still new";

    Visuals().SetCurrentVisualId(VisualType::Hair, 4);
    EXPECT_FALSE(Dot(hair4));
    EXPECT_FALSE(Dot(tab)) << "the last new hair was seen";
    // Hair 3 is no longer worn at this point yet stays dark: having been seen is remembered and
    // does not depend on what is worn now.
    EXPECT_FALSE(Dot(hair3));
}

TEST_F(UIVisualMarkerTest, InitAgainRetargetsTheBadgeAndASceneChangeOrADestroyedBadgeStopsListening) {
    Visuals().AddItemInAvailableList(VisualType::Pants, 2);
    engine::GameObject* go = engine::GameObject::Create("Cell");
    objects.push_back(go);
    UIVisualMarker* marker = Marker(go);
    // Pants 1 were never granted, so there is nothing new to show for that id; only pants 2 are.
    marker->Init(VisualType::Pants, false, 1);
    EXPECT_FALSE(Dot(marker));
    marker->Init(VisualType::Pants, false, 2);
    EXPECT_TRUE(Dot(marker)) << "the cell now shows pants 2";
    // With the flag set the marker asks about the whole slot. The id 0 picks no item here: the dot
    // stays lit because of pants 2.
    marker->Init(VisualType::Pants, true, 0);
    EXPECT_TRUE(Dot(marker)) << "and now the whole slot";

    // Leaving the scene detaches it: a later change no longer reaches the old scene's badge.
    MainController::PreloadSceneEvent.Invoke();
    // This marks pants 2 as seen, so a badge that still listened would go dark. The lit dot is the
    // stale picture of a detached one.
    Visuals().SetCurrentVisualId(VisualType::Pants, 2);
    EXPECT_TRUE(Dot(marker));
    marker->Refresh();
    EXPECT_FALSE(Dot(marker)) << "an explicit refresh still reads the save";

    // A badge destroyed with its cell is never called again.
    Visuals().AddItemInAvailableList(VisualType::Pants, 3);
    UIDressingRoomItem* cell = Cell(VisualType::Pants, 3);
    ASSERT_TRUE(Dot(cell));
    engine::DestroyImmediate(cell->gameObject());
    // Cell pushed its object last, so removing the last entry takes out exactly the one just
    // destroyed.
    objects.pop_back();
    // A handler left behind by the destroyed cell would be called by this write, on an object that
    // no longer exists.
    Visuals().SetCurrentVisualId(VisualType::Pants, 3);
    // Pants 2 and 3 have both been worn by now, so the slot as a whole holds nothing new.
    EXPECT_FALSE(UIVisualMarker::ShouldShow(VisualType::Pants, true, 0));
}

TEST_F(UIVisualMarkerTest, ABadgeWithoutPicturesOrWithoutASaveStillDecides) {
    Visuals().AddItemInAvailableList(VisualType::Face, 1);
    engine::GameObject* go = engine::GameObject::Create("Bare");
    objects.push_back(go);
    // No picture is attached to this marker, so the decision has to be kept apart from the
    // pictures; IsShown reports it.
    auto* bare = go->AddComponent<UIVisualMarker>();
    bare->Init(VisualType::Face, false, 1);
    EXPECT_TRUE(bare->IsShown());
    // With the player data dropped the marker has no save to read, and Refresh must turn the
    // earlier yes into a no instead of keeping it.
    PlayerData::ResetForTests();
    bare->Refresh();
    EXPECT_FALSE(bare->IsShown()) << "no save, nothing new";
}

}  // namespace
