// The streamer's figure as a player chooses and dresses it: the sex and skin tone chosen at the first start
// drive the room's figures and the skin they share, and the store's pack preview shows the streamer's own
// figure wearing the tapped pack, drawn where the preview stands.
#include "AdsGameTest.h"

#ifdef ADSGAME_CAN_SCREENSHOT

#include <SDL_image.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/character/SexController.h"
#include "data/save/InfoDataWrapper.h"
#include "engine/Input.h"
#include "engine/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "progression/upgrades/EquipmentSceneSetup.h"
#include "progression/wardrobe/CharacterVisualSetup.h"
#include "progression/wardrobe/VisualSetup.h"
#include "ui/popups/PackOfferPopup.h"

namespace {

const std::string kChoice = "MainGame/StreamerScreens/StartCustomization/Screen/Panel/";
const std::string kStore = "MainGame/PopupLayer/Popups/StorePopup/";
const std::string kPreview = kStore + "Packs/Preview/";

bool Same(const engine::Color& a, const engine::Color& b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
}

class DressedFigureFlow : public adsgame::ServerTimeGame {
  protected:
    void SetUp() override {
        ServerTimeGame::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Until(kChoice + "PlayButton", 60.0));
    }

    void Press(const std::string& path) {
        const app::PressAim aim = app::AimAt(path);
        ASSERT_TRUE(aim.point.has_value()) << path << ": " << aim.why;
        engine::Input::QueuePointerDown(*aim.point);
        Frame();
        engine::Input::QueuePointerUp(*aim.point);
        Frame();
        Run(0.5);
    }

    // The first start's choice: the female streamer in the fifth skin tone, then Play.
    void ChooseFemaleInToneFive() {
        Press(kChoice + "SexPanel/Cell1");
        Press(kChoice + "Tabs/Tab1");
        Press(kChoice + "SkinPanel/Cell4");
        Press(kChoice + "PlayButton");
        Run(2.0);
    }

    void OpenPack(const std::string& name) {
        Press(kStore + "Packs/Viewport/Content/PackList/" + name);
        Run(1.0);
    }

    // The preview figure's pixels on the drawn frame, row by row.
    std::vector<Uint32> FigurePixels(const CharacterVisualSetup& figure) {
        const std::string file = (dir / "preview.png").string();
        EXPECT_EQ(app::desktop::WriteScreenshot(file), "");
        std::vector<Uint32> out;
        SDL_Surface* read = IMG_Load(file.c_str());
        if (read == nullptr) return out;
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(read);
        engine::Vector3 corners[4];
        static_cast<const engine::ui::RectTransform*>(figure.transform())->GetWorldCorners(corners);
        // The canvas puts its origin at the middle of the screen, y upwards.
        const int x0 = std::max(0, static_cast<int>(corners[0].x) + rgba->w / 2);
        const int x1 = std::min(rgba->w, static_cast<int>(corners[2].x) + rgba->w / 2);
        const int y0 = std::max(0, rgba->h / 2 - static_cast<int>(corners[2].y));
        const int y1 = std::min(rgba->h, rgba->h / 2 - static_cast<int>(corners[0].y));
        for (int y = y0; y < y1; ++y) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch);
            out.insert(out.end(), row + x0, row + x1);
        }
        SDL_FreeSurface(rgba);
        return out;
    }
};

TEST_F(DressedFigureFlow, TheChosenSexAndSkinToneDriveTheRoomsFiguresAndTheSkinTheyShare) {
    ChooseFemaleInToneFive();
    SexController* sex = SexController::instance;
    ASSERT_NE(sex, nullptr);
    ASSERT_TRUE(sex->isFemale());
    EXPECT_TRUE(sex->characterFemale->gameObject()->activeInHierarchy());
    EXPECT_FALSE(sex->characterMale->gameObject()->activeInHierarchy());
    EXPECT_EQ(sex->Character(), sex->characterFemale.get());
    EXPECT_EQ(sex->CharacterVisualSetup(), sex->femaleVisualSetup.get());
    EXPECT_EQ(sex->Setup(), sex->setupFemale);
    EXPECT_TRUE(sex->femaleSceneSetup->isSubscribed);
    EXPECT_FALSE(sex->maleSceneSetup->isSubscribed) << "the male clothes installer stopped listening";
    ASSERT_TRUE(sex->femaleEquipmentSceneSetup);
    EXPECT_TRUE(sex->femaleEquipmentSceneSetup->isSubscribed()) << "the desk listens for new equipment";

    ASSERT_NE(SkinController::instance, nullptr);
    const engine::Color tone = SkinController::GetSkinColor(Data::SkinType::tone_5);
    EXPECT_TRUE(Same(SkinController::instance->skinMaterial.color, tone));
    int surfaces = 0;
    for (auto* figure : {sex->characterMale.get(), sex->characterFemale.get()})
        for (SkinSurface* s : figure->gameObject()->GetComponentsInChildren<SkinSurface>(true)) {
            ++surfaces;
            const engine::Renderer* r = s->gameObject()->GetComponent<engine::Renderer>();
            ASSERT_NE(r, nullptr);
            EXPECT_TRUE(Same(r->materials.front().color, tone)) << s->gameObject()->name();
        }
    EXPECT_GE(surfaces, 4) << "head and torso of both figures";
}

TEST_F(DressedFigureFlow, ThePackPreviewShowsTheStreamersFigureWearingThePack) {
    ChooseFemaleInToneFive();
    Press("MainGame/UI/CanvasMain/BottomPanel/StoreButton");
    ASSERT_TRUE(Until(kStore + "PacksTab", 5.0));
    Press(kStore + "PacksTab");
    OpenPack("Deep");
    auto* popup = engine::GameObject::FindObjectOfType<PackOfferPopup>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->packInfo.has_value());
    ASSERT_TRUE(popup->setup);
    EXPECT_EQ(popup->setup.get(), popup->femaleSetup.get()) << "the streamer is female";
    EXPECT_TRUE(popup->femaleSetup->gameObject()->activeInHierarchy());
    EXPECT_FALSE(popup->maleSetup->gameObject()->activeInHierarchy());
    ASSERT_FALSE(popup->packInfo->Items.empty());
    const VisualSetup* catalogue = VisualSetup::ForSex(Data::SexType::Female);
    for (const auto& [type, id] : popup->packInfo->Items) {
        EXPECT_EQ(popup->setup->ShownId(type), id) << "slot " << static_cast<int>(type);
        // The worn item is drawn as its own picture.
        const VisualItemProperties* props = catalogue->FindItem(type, id);
        ASSERT_NE(props, nullptr);
        bool drawn = false;
        for (auto* image : popup->setup->gameObject()->GetComponentsInChildren<engine::ui::Image>(false))
            drawn = drawn || image->sprite == props->icon;
        EXPECT_TRUE(drawn) << props->icon;
    }
    const engine::Color tone = SkinController::GetSkinColor(Data::SkinType::tone_5);
    for (SkinSurface* s : popup->setup->gameObject()->GetComponentsInChildren<SkinSurface>(true))
        EXPECT_TRUE(Same(s->gameObject()->GetComponent<engine::ui::Image>()->color, tone));
    const std::vector<Uint32> deep = FigurePixels(*popup->setup);

    Press(kPreview + "CloseButton");
    OpenPack("Zombie");
    ASSERT_TRUE(popup->packInfo.has_value());
    EXPECT_EQ(StorePacksController::PackName(popup->packInfo->Type), "Zombie");
    for (const auto& [type, id] : popup->packInfo->Items) EXPECT_EQ(popup->setup->ShownId(type), id);
    const std::vector<Uint32> zombie = FigurePixels(*popup->setup);
    ASSERT_EQ(deep.size(), zombie.size());
    ASSERT_GT(deep.size(), 1000u) << "the figure is on the screen";
    std::size_t changed = 0;
    for (std::size_t i = 0; i < deep.size(); ++i) changed += deep[i] != zombie[i] ? 1 : 0;
    EXPECT_GT(static_cast<double>(changed) / static_cast<double>(deep.size()), 0.15)
        << "another pack dresses the figure differently, where the player sees it";
}

}  // namespace

#endif
