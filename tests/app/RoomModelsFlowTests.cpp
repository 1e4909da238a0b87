// The room shows what the player bought: each purchase, made through the upgrades popup as a player makes
// it, changes the room's pixels where the bought thing stands.
#include "AdsGameTest.h"

#ifdef ADSGAME_CAN_SCREENSHOT

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "data/save/ResourcesDataWrapper.h"
#include "data/save/SaveDataEnums.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Renderer.h"
#include "engine/Transform.h"
#include "progression/upgrades/EquipmentSceneSetup.h"
#include "progression/upgrades/ImprovementSceneSetup.h"
#include "progression/upgrades/SceneImprovement.h"
#include "progression/wardrobe/CharacterVisualSetup.h"
#include "progression/wardrobe/DressingRoomController.h"
#include "engine/ui/Image.h"

namespace {

const std::string kPopups = "MainGame/PopupLayer/Popups/";
const std::string kUpgrades = kPopups + "AllImprovementsPopup/";
const std::string kUpgradeButton = "MainGame/UI/CanvasMain/BottomPanel/UpgradeButtons/UpgradeButton";
// A thing in view changes at least this share of its square (some stand partly behind the streamer). Two
// draws of one frame can differ in a few pixels, so what is not shown is checked on the room's objects.
constexpr double kInView = 0.02;

// A drawn frame's pixels, as the screenshot writes them.
struct Shot {
    int w = 0, h = 0;
    std::vector<Uint32> pixels;
};

// A screen rectangle (origin top left) around where a room object stands.
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class RoomModelsFlow : public adsgame::ServerTimeGame {
  protected:
    void SetUp() override {
        ServerTimeGame::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Until("MainGame/StreamerScreens/StartCustomization/Screen/Panel/PlayButton", 60.0));
        Press("MainGame/StreamerScreens/StartCustomization/Screen/Panel/PlayButton");
        Run(2.0);
        // Enough money for everything the cases buy; the purchases themselves go through the popup.
        PlayerData::ResourcesWrapper()->AddCurrency(Data::CurrencyType::Soft, 1e12);
    }

    // Drags the open list up by a row at a time until the path shows, as a thumb would.
    bool ScrollTo(const std::string& path) {
        for (int i = 0; i < 8 && !app::AimAt(path).point; ++i) {
            engine::Vector2 at{180, 200};
            engine::Input::QueuePointerDown(at);
            Frame();
            for (int step = 0; step < 10; ++step) {
                at.y += 12;
                engine::Input::QueuePointerMove(at);
                Frame();
            }
            for (int still = 0; still < 10; ++still) Frame();
            engine::Input::QueuePointerUp(at);
            Run(0.5);
        }
        return app::AimAt(path).point.has_value();
    }

    Shot Take() {
        const std::string file = (dir / "room.png").string();
        EXPECT_EQ(app::desktop::WriteScreenshot(file), "");
        Shot shot;
        SDL_Surface* read = IMG_Load(file.c_str());
        if (read == nullptr) return shot;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(read);
        shot.w = rgba->w;
        shot.h = rgba->h;
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch);
            shot.pixels.insert(shot.pixels.end(), row, row + rgba->w);
        }
        SDL_FreeSurface(rgba);
        return shot;
    }

    // The square a card of the object's height covers on the screen.
    static Box Around(const engine::Transform& spot) {
        const engine::Camera* camera = engine::Camera::main();
        const engine::Vector3 centre = camera->WorldToScreenPoint(spot.position());
        const engine::Vector3 top = camera->WorldToScreenPoint(
            spot.position() + camera->transform()->up() * (0.5f * spot.lossyScale().y));
        const float half = std::hypot(top.x - centre.x, top.y - centre.y);
        const float y = static_cast<float>(engine::Screen::height()) - centre.y;
        return {static_cast<int>(centre.x - half), static_cast<int>(y - half),
                static_cast<int>(centre.x + half), static_cast<int>(y + half)};
    }

    // The share of the box's pixels that differ between two shots.
    static double Changed(const Shot& a, const Shot& b, const Box& box) {
        int changed = 0, total = 0;
        for (int y = std::max(0, box.y0); y < std::min(a.h, box.y1); ++y)
            for (int x = std::max(0, box.x0); x < std::min(a.w, box.x1); ++x) {
                ++total;
                if (a.pixels[y * a.w + x] != b.pixels[y * b.w + x]) ++changed;
            }
        return total > 0 ? static_cast<double>(changed) / total : 0.0;
    }

    // The share of the object's square on the screen that its own card changes in this frame's picture:
    // the frame drawn as it is and again with the object's renderers off, with no game time between.
    double Drawn(const engine::GameObject& object) {
        const Shot with = Take();
        std::vector<engine::Renderer*> hidden;
        for (engine::Renderer* r : object.GetComponentsInChildren<engine::Renderer>(true))
            if (r->enabled()) {
                r->SetEnabled(false);
                hidden.push_back(r);
            }
        const Shot without = Take();
        for (engine::Renderer* r : hidden) r->SetEnabled(true);
        return Changed(with, without, Around(*object.transform()));
    }

    static EquipmentSceneSetup* Desk() {
        for (auto* desk : engine::GameObject::FindObjectsOfType<EquipmentSceneSetup>())
            if (desk->isSubscribed()) return desk;
        return nullptr;
    }
};

TEST_F(RoomModelsFlow, EachKindOfEquipmentBoughtAppearsWhereItStandsInTheRoom) {
    EquipmentSceneSetup* desk = Desk();
    ASSERT_NE(desk, nullptr);
    auto& equipments = PlayerData::ProgressWrapper()->Equipments();
    for (int row = 0; row < 8; ++row) {
        const std::string button =
            kUpgrades + "Panels/Equipment/Viewport/Content/EquipmentRow" + std::to_string(row) + "/Button";
        Press(kUpgradeButton);
        for (int i = 0; i < 300 && !Shown(kUpgrades + "Panels"); ++i) Frame();
        Run(0.5);
        ASSERT_TRUE(ScrollTo(button)) << button << ": " << app::AimAt(button).why;
        std::vector<bool> owned;
        for (int k = 0; k < 8; ++k)
            owned.push_back(equipments.IsEquipmentBought(static_cast<Data::EquipmentType>(k)));
        Press(button);
        const Equipments* entry = nullptr;
        for (const Equipments& e : desk->EquipmentData)
            if (!owned[static_cast<int>(e.type)] && equipments.IsEquipmentBought(e.type)) entry = &e;
        ASSERT_NE(entry, nullptr) << "row " << row << " bought a kind of equipment";
        ASSERT_FALSE(entry->pair.empty());
        const engine::GameObject* first = entry->pair.front().uiModel.get();
        ASSERT_NE(first, nullptr);
        const bool before = first->activeInHierarchy();
        ASSERT_TRUE(Until(kPopups + "NewEquipmentPopup/Buttons/InstallButton", 5.0));
        Run(1.0);
        Press(kPopups + "NewEquipmentPopup/Buttons/InstallButton");
        Run(1.5);
        ASSERT_FALSE(Shown(kPopups + "NewEquipmentPopup"));
        EXPECT_FALSE(before) << "the " << entry->name << " was not in the room before it was installed";
        EXPECT_GT(Drawn(*first), kInView)
            << "the " << entry->name << "'s first stage stands in the room, in view";
        EXPECT_FALSE(entry->startPair.uiModel->activeInHierarchy())
            << "the " << entry->name << "'s empty spot is gone";
    }
}

TEST_F(RoomModelsFlow, AnImprovementBoughtAppearsOnItsSpotAndAnUpgradeShowsTheNextStage) {
    // The poster: bought from the room tab, it hangs on the wall once the popup has gone.
    const engine::GameObject* poster = nullptr;
    ASSERT_NE(ImprovementSceneSetup::instance, nullptr);
    for (const Improvements& improvement : ImprovementSceneSetup::instance->ImprovementsList)
        if (improvement.type == Data::ImprovementsType::Poster) poster = improvement.model.get();
    ASSERT_NE(poster, nullptr);
    EXPECT_FALSE(poster->activeInHierarchy()) << "not bought yet";
    Press(kUpgradeButton);
    Press(kUpgrades + "Tabs/Improvements");
    const std::string row = kUpgrades + "Panels/Improvements/Viewport/Content/ImprovementRow0/Button";
    ASSERT_TRUE(Until(row, 5.0));
    Press(row);
    Run(2.0);
    ASSERT_TRUE(
        PlayerData::ProgressWrapper()->Improvements().IsImprovementBought(Data::ImprovementsType::Poster));
    EXPECT_GT(Drawn(*poster), kInView) << "the poster hangs where the room puts it";

    // Equipment at a level with a stage of its own: the desk's mouse turns into the better one.
    EquipmentSceneSetup* desk = Desk();
    ASSERT_NE(desk, nullptr);
    const Equipments* mouse = nullptr;
    for (const Equipments& e : desk->EquipmentData)
        if (e.type == Data::EquipmentType::Mouse) mouse = &e;
    ASSERT_NE(mouse, nullptr);
    ASSERT_GE(mouse->pair.size(), 2u);
    ASSERT_EQ(mouse->pair[1].level, 5);
    const std::string mouseRow = kUpgrades + "Panels/Equipment/Viewport/Content/EquipmentRow0/Button";
    for (int level = 0; level < 5; ++level) {
        if (!Shown(kUpgrades + "Panels")) Press(kUpgradeButton);
        for (int i = 0; i < 300 && !Shown(kUpgrades + "Panels"); ++i) Frame();
        Press(kUpgrades + "Tabs/Equipment");
        ASSERT_TRUE(Until(mouseRow, 5.0));
        Press(mouseRow);
        if (Until(kPopups + "NewEquipmentPopup/Buttons/InstallButton", 2.0)) {
            Run(1.0);
            Press(kPopups + "NewEquipmentPopup/Buttons/InstallButton");
        }
        Run(1.5);
        if (level == 0) {
            EXPECT_GT(Drawn(*mouse->pair[0].uiModel), kInView) << "the first mouse";
        }
    }
    ASSERT_EQ(PlayerData::ProgressWrapper()->Equipments().GetEquipmentLevel(Data::EquipmentType::Mouse), 5);
    EXPECT_GT(Drawn(*mouse->pair[1].uiModel), kInView) << "level 5 brings the mouse's next stage";
    EXPECT_FALSE(mouse->pair[0].uiModel->activeInHierarchy()) << "in place of the first";
}

TEST_F(RoomModelsFlow, TheWardrobeShowsEachItemsPictureAndTheTriedOneOnTheFigure) {
    const std::string list =
        "MainGame/StreamerScreens/DressingRoom/Screen/Panel/Lists/List0/Viewport/Content/";
    Press("MainGame/UI/CanvasMain/BottomPanel/DressRoomButton");
    ASSERT_TRUE(Until(list + "Item3", 5.0));
    Run(2.0);
    // The cell shows the top's own picture, untinted.
    const app::WidgetLook icon = app::LookAt(list + "Item3/Icon");
    ASSERT_NE(icon.object, nullptr) << icon.why;
    auto* image = icon.object->GetComponent<engine::ui::Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite, "male_body_3");
    EXPECT_EQ(image->color, engine::Color::white());

    // Tried on, the top's picture is drawn on the dressed figure.
    Press(list + "Item3");
    Run(1.5);
    const engine::GameObject* print = nullptr;
    for (auto* figure : engine::GameObject::FindObjectsOfType<CharacterVisualSetup>())
        for (const VisualOnCharacter& slot : figure->VisualData)
            for (const ItemOnCharacter& item : slot.item)
                if (slot.type == Data::VisualType::Body && item.id == 3 && item.objectOnScene &&
                    item.objectOnScene->activeInHierarchy() && figure->gameObject()->name() == "DressFigure")
                    if (const engine::Transform* t = item.objectOnScene->transform()->Find("Print"))
                        print = t->gameObject();
    ASSERT_NE(print, nullptr) << "the dressed figure wears the tried top with its picture";
    EXPECT_EQ(print->GetComponent<engine::Renderer>()->material().mainTexture, "male_body_3");
}

TEST_F(RoomModelsFlow, TheDressingRoomShowsWhileTheStreamerVisitsItAndItsSpotlightOnceSheHasLanded) {
    DressingRoomController* dressing = DressingRoomController::instance;
    ASSERT_NE(dressing, nullptr);
    ASSERT_TRUE(dressing->room) << "the room comes from the location scene";
    ASSERT_EQ(dressing->dressingRoomSceneObjects.size(), 1u);
    engine::GameObject* room = dressing->room.get();
    engine::GameObject* spotlight = dressing->dressingRoomSceneObjects[0].get();
    ASSERT_NE(spotlight, nullptr);
    EXPECT_FALSE(room->activeInHierarchy()) << "no dressing room while the streamer sits at her desk";
    EXPECT_FALSE(spotlight->activeInHierarchy());

    Press("MainGame/UI/CanvasMain/BottomPanel/DressRoomButton");
    EXPECT_TRUE(room->activeInHierarchy()) << "the room is there as she gets up";
    for (int i = 0; i < 600 && dressing->stage() != DressingRoomController::Stage::Dressing; ++i) Frame();
    ASSERT_EQ(dressing->stage(), DressingRoomController::Stage::Dressing);
    Run(0.5);
    EXPECT_TRUE(spotlight->activeInHierarchy()) << "the spotlight is on once she stands in the room";
    // Both are drawn where the camera now looks: the frame with their renderers off differs.
    const Shot with = Take();
    for (engine::GameObject* object : {room, spotlight}) {
        std::vector<engine::Renderer*> off;
        for (engine::Renderer* r : object->GetComponentsInChildren<engine::Renderer>(true))
            if (r->enabled()) {
                r->SetEnabled(false);
                off.push_back(r);
            }
        const Shot without = Take();
        for (engine::Renderer* r : off) r->SetEnabled(true);
        EXPECT_GT(Changed(with, without, {0, 0, with.w, with.h}), 0.02) << object->name() << " is drawn";
    }

    Press("MainGame/UI/CanvasMain/BottomPanel/CloseDressRoomButton");
    for (int i = 0; i < 600 && dressing->stage() != DressingRoomController::Stage::Off; ++i) Frame();
    ASSERT_EQ(dressing->stage(), DressingRoomController::Stage::Off);
    EXPECT_FALSE(room->activeInHierarchy()) << "gone once she is back in her chair";
    EXPECT_FALSE(spotlight->activeInHierarchy());
}

}  // namespace

#endif
