// The figure that wears the clothes: its item objects made from the catalogue, and what wearing one shows.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/character/SexController.h"
#include "data/SaveTestEnvironment.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Renderer.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "progression/wardrobe/CharacterVisualSetup.h"
#include "progression/wardrobe/VisualSetup.h"

using Data::SexType;
using Data::VisualType;

namespace {

// A figure with a body shape, a hair shape and a picture slot, built from a small catalogue when it wakes.
class WardrobeFigureTest : public PlayerStateTest {
  protected:
    // The base set-up comes first, and the catalogue is registered before the figure exists,
    // because the figure builds its items from it on waking.
    void SetUp() override {
        PlayerStateTest::SetUp();
        // Body 3 and neck -1 carry no icon. The test relies on them for the cases where an item
        // has no print and no picture, so giving them one would break those checks.
        VisualSetup::SetForSex(SexType::Male, VisualSetup::FromJson(R"({"VisualData": [
            {"type": 0, "item": [{"id": 0, "icon": "body_0"}, {"id": 2, "icon": "body_2"}, {"id": 3}]},
            {"type": 1, "item": [{"id": 0}, {"id": 4}]},
            {"type": 4, "item": [{"id": 0, "icon": "neck_0"}, {"id": 1, "icon": "neck_1"}, {"id": -1}]}]})",
                                                                    "WardrobeFigureTest"));
        // Switched off while it is wired, so it wakes (and builds) with its slots in place.
        root = engine::GameObject::Create("Figure", nullptr, std::make_unique<engine::Transform>(), false);
        // The orders 3 and 7 are what the item orders are measured against: a body item is
        // expected at 4 and a hair item at 8.
        body = Anchor("Body", "Cube", 3);
        hair = Anchor("Hair", "Sphere", 7);
        hair->AddComponent<HairSurface>();
        // The neck slot has a RectTransform and an Image in place of a Renderer, so its items are
        // checked as UI pictures. The preserveAspect set here is expected again on the item's own
        // Image.
        neck = engine::GameObject::Create<engine::ui::RectTransform>("Neck", root->transform());
        neck->AddComponent<engine::ui::Image>()->preserveAspect = true;
        figure = root->AddComponent<CharacterVisualSetup>();
        figure->sexType = SexType::Male;
        for (auto [type, anchor] : {std::pair{VisualType::Body, body}, std::pair{VisualType::Hair, hair},
                                    std::pair{VisualType::Neck, neck}}) {
            VisualOnCharacter slot;
            slot.type = type;
            slot.anchor = engine::Ref<engine::GameObject>(anchor);
            figure->VisualData.push_back(std::move(slot));
        }
        // Activation has to stay after the slots are filled, since waking is the moment the items
        // are made from VisualData.
        root->SetActive(true);
    }
    void TearDown() override {
        // One frame runs after the destroy call, so work it leaves to the frame loop is done
        // before the catalogue and the player state are reset.
        engine::Destroy(root);
        engine::Runtime::Step(1.0 / 60.0);
        VisualSetup::ResetForTests();
        PlayerStateTest::TearDown();
    }
    // Parents the new object to root, so root must already exist. The returned pointer is for
    // access only; TearDown destroys root alone.
    engine::GameObject* Anchor(const char* name, const char* mesh, int order) {
        engine::GameObject* go = engine::GameObject::Create(name, root->transform());
        auto* shape = go->AddComponent<engine::Renderer>();
        shape->mesh = mesh;
        shape->sortingOrder = order;
        return go;
    }
    // Returns a reference into VisualData, valid while that list is unchanged. A missing type
    // throws, which fails the test at once instead of passing on a null.
    const VisualOnCharacter& Slot(VisualType type) const {
        for (const VisualOnCharacter& slot : figure->VisualData)
            if (slot.type == type) return slot;
        throw std::logic_error("no slot");
    }
    // The ids of the slot's items shown on the figure, in catalogue order.
    std::string Worn(VisualType type) const {
        // Each id is followed by a space, so one worn item gives "2 " and two would give "2 3 ".
        // The test is on activeInHierarchy, so a figure switched off would give an empty string.
        std::string ids;
        for (const ItemOnCharacter& item : Slot(type).item)
            if (item.objectOnScene->activeInHierarchy()) ids += std::to_string(item.id) + " ";
        return ids;
    }

    engine::GameObject* root = nullptr;
    engine::GameObject* body = nullptr;
    engine::GameObject* hair = nullptr;
    engine::GameObject* neck = nullptr;
    CharacterVisualSetup* figure = nullptr;
};

TEST_F(WardrobeFigureTest, EveryItemIsMadeOffAndWearingOneShowsItWithItsLook) {
    struct Made {
        VisualType type;
        std::size_t count;
        const char* firstName;
    };
    // The counts and first names follow the catalogue in SetUp: three body entries starting with
    // id 0 give 3 and "Body_0".
    for (const Made& m : {Made{VisualType::Body, 3, "Body_0"}, Made{VisualType::Hair, 2, "Hair_0"},
                          Made{VisualType::Neck, 3, "Neck_0"}}) {
        SCOPED_TRACE(static_cast<int>(m.type));
        ASSERT_EQ(Slot(m.type).item.size(), m.count);
        EXPECT_EQ(Slot(m.type).item.front().objectOnScene->name(), m.firstName);
        // activeSelf reads the item's own switch, so a parent that is off could not make this
        // pass.
        for (const ItemOnCharacter& item : Slot(m.type).item) EXPECT_FALSE(item.objectOnScene->activeSelf());
        // The value -1 is also the id of a real neck item. ShownId alone cannot tell that item
        // from an empty slot, which is why the loop below compares Worn as well.
        EXPECT_EQ(figure->ShownId(m.type), -1) << "nothing is worn before the figure is dressed";
    }

    // Each item worn in turn: exactly it is shown, with its colour, print, height or picture in place.
    struct Wear {
        VisualType type;
        int id;
        const char* worn;
    };
    // The order matters to the checks after the loop: body goes 2, 3 and back to 2, so top 2 is
    // the one left on when its print is tested for being active.
    for (const Wear& w : {Wear{VisualType::Body, 2, "2 "}, Wear{VisualType::Body, 3, "3 "},
                          Wear{VisualType::Hair, 4, "4 "}, Wear{VisualType::Neck, 1, "1 "},
                          Wear{VisualType::Neck, -1, "-1 "}, Wear{VisualType::Body, 2, "2 "}}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(w.type)) + " id " + std::to_string(w.id));
        (void)figure->ShowItem(w.type, w.id);
        // Comparing the whole string also proves that the item worn before in that slot went off.
        EXPECT_EQ(Worn(w.type), w.worn);
        EXPECT_EQ(figure->ShownId(w.type), w.id);
    }
    // Finds an item whether or not it is shown; neck 1, for example, is inspected after neck -1
    // has replaced it.
    const auto item = [this](VisualType type, int id) -> engine::GameObject& {
        for (const ItemOnCharacter& i : Slot(type).item)
            if (i.id == id) return *i.objectOnScene;
        throw std::logic_error("no item");
    };
    engine::GameObject& top = item(VisualType::Body, 2);
    auto* cloth = top.GetComponent<engine::Renderer>();
    ASSERT_NE(cloth, nullptr);
    EXPECT_EQ(cloth->mesh, "Cube");
    // One above the anchor's order of 3, so the cloth is drawn over the body.
    EXPECT_EQ(cloth->sortingOrder, 4);
    EXPECT_EQ(cloth->material().color, VisualItemColor(2));
    const engine::Transform* print = top.transform()->Find("Print");
    ASSERT_NE(print, nullptr);
    EXPECT_TRUE(print->gameObject()->activeInHierarchy()) << "the worn top shows its print";
    EXPECT_EQ(print->gameObject()->GetComponent<engine::Renderer>()->material().mainTexture, "body_2");
    EXPECT_EQ(item(VisualType::Body, 3).transform()->Find("Print"), nullptr) << "no picture, no print";

    engine::GameObject& style = item(VisualType::Hair, 4);
    EXPECT_NE(style.GetComponent<HairSurface>(), nullptr) << "hair styles take the hair colour";
    // Height grows with the id: for id 4 it is 1 + 0.6 * 4 = 3.4.
    EXPECT_FLOAT_EQ(style.transform()->localScale().y, 1.0f + 0.6f * 4);
    EXPECT_EQ(style.GetComponent<engine::Renderer>()->sortingOrder, 8);

    auto* picture = item(VisualType::Neck, 1).GetComponent<engine::ui::Image>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->sprite, "neck_1");
    EXPECT_TRUE(picture->preserveAspect);
    EXPECT_FALSE(picture->raycastTarget);
    // The object for id -1 still exists and can be worn; it just has no Image component.
    EXPECT_EQ(item(VisualType::Neck, -1).GetComponent<engine::ui::Image>(), nullptr)
        << "no necklace draws nothing";
}

}  // namespace
