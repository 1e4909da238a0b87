// The streamer's figure as a player chooses and dresses it: the sex and skin tone chosen at the first start
// drive the room's figures and the skin they share; the dressing room shows the figure above the wardrobe,
// changed by what is tried on and bought; and the store's pack preview shows the streamer's own figure
// wearing the tapped pack, drawn where the preview stands.
#include "AdsGameTest.h"

#ifdef ADSGAME_CAN_SCREENSHOT

#include <SDL_image.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/character/SexController.h"
#include "data/save/InfoDataWrapper.h"
#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Screen.h"
#include "engine/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "progression/upgrades/EquipmentSceneSetup.h"
#include "progression/wardrobe/CharacterVisualSetup.h"
#include "progression/wardrobe/DressingRoomController.h"
#include "progression/wardrobe/VisualSetup.h"
#include "ui/popups/PackOfferPopup.h"

namespace {

const std::string kChoice = "MainGame/StreamerScreens/StartCustomization/Screen/Panel/";
const std::string kStore = "MainGame/PopupLayer/Popups/StorePopup/";
const std::string kPreview = kStore + "Packs/Preview/";

// Colours are compared within a thousandth per channel, as they are floats; alpha is left out.
bool Same(const engine::Color& a, const engine::Color& b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f && std::abs(a.b - b.b) < 1e-3f;
}

class DressedFigureFlow : public adsgame::ServerTimeGame {
  protected:
    void SetUp() override {
        ServerTimeGame::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so it has to be asked
        // for here before the game is used.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(Until(kChoice + "PlayButton", 60.0));
    }

    // The first start's choice: the female streamer in the fifth skin tone, then Play.
    void ChooseFemaleInToneFive() {
        // Cells count from zero: Cell1 is the second sex and Cell4 the fifth tone, which the tests
        // expect as tone_5.
        Press(kChoice + "SexPanel/Cell1");
        Press(kChoice + "Tabs/Tab1");
        Press(kChoice + "SkinPanel/Cell4");
        Press(kChoice + "PlayButton");
        Run(2.0);
    }

    // The packs tab must already be open. The extra second lets the preview come up before its
    // state and pixels are read.
    void OpenPack(const std::string& name) {
        Press(kStore + "Packs/Viewport/Content/PackList/" + name);
        Run(1.0);
    }

    // The pixels of a screen box (origin top left) on the drawn frame, row by row.
    std::vector<Uint32> Pixels(int x0, int y0, int x1, int y1) {
        // Each call overwrites the same file, so a picture to be compared later must be kept as
        // the returned vector. A file that cannot be read gives an empty vector, which the
        // callers' size checks turn into a failure.
        const std::string file = (dir / "shot.png").string();
        EXPECT_EQ(app::desktop::WriteScreenshot(file), "");
        std::vector<Uint32> out;
        SDL_Surface* read = IMG_Load(file.c_str());
        if (read == nullptr) return out;
        // The conversion gives every pixel exactly four bytes, whatever the file's format, so that
        // a row can be read as Uint32 values. It makes a new surface, which is why the loaded one
        // can be freed at once.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(read);
        // The box is cut to the frame, with x1 and y1 exclusive. A figure partly off the screen
        // therefore yields fewer pixels.
        x0 = std::max(0, x0), y0 = std::max(0, y0);
        x1 = std::min(rgba->w, x1), y1 = std::min(rgba->h, y1);
        for (int y = y0; y < y1; ++y) {
            // The pitch is a row's length in bytes and may include padding, so the row's start is
            // worked out in bytes before the cast.
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch);
            out.insert(out.end(), row + x0, row + x1);
        }
        SDL_FreeSurface(rgba);
        return out;
    }

    // The preview figure's pixels: the canvas puts its origin at the middle of the screen, y upwards.
    std::vector<Uint32> FigurePixels(const CharacterVisualSetup& figure) {
        engine::Vector3 c[4];
        static_cast<const engine::ui::RectTransform*>(figure.transform())->GetWorldCorners(c);
        const int w = engine::Screen::width(), h = engine::Screen::height();
        // One canvas unit is taken as one pixel. On a 360 by 640 screen, corners at (-50, -100)
        // and (50, 100) give x from 130 to 230 and y from 220 to 420. The upper corner supplies
        // the smaller y because the picture counts downwards.
        return Pixels(static_cast<int>(c[0].x) + w / 2, h / 2 - static_cast<int>(c[2].y),
                      static_cast<int>(c[2].x) + w / 2, h / 2 - static_cast<int>(c[0].y));
    }

    // The dressing room's figure on the screen: from its head to its feet, half as wide as tall.
    std::vector<Uint32> DressFigurePixels(const CharacterVisualSetup& figure) {
        const engine::Camera* camera = engine::Camera::main();
        const engine::Transform* head = figure.transform()->Find("Body/Head");
        const engine::Transform* feet = figure.transform()->Find("Body/Shoes");
        EXPECT_TRUE(camera != nullptr && head != nullptr && feet != nullptr);
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded above and the function left here before a null is dereferenced.
        if (camera == nullptr || head == nullptr || feet == nullptr) return {};
        const int h = engine::Screen::height();
        const engine::Vector3 top = camera->WorldToScreenPoint(head->position());
        const engine::Vector3 bottom = camera->WorldToScreenPoint(feet->position());
        // The two positions are points within the head and the shoes, not the figure's outline, so
        // the box is widened beyond them. With the head at y 400 and the shoes at 200, tall is
        // about 260; the box then reaches 52 above and 26 below, some 278 high and 156 wide.
        // Screen points count y from the bottom, hence the subtraction from h.
        const float tall = std::abs(top.y - bottom.y) * 1.3f;
        const float mid = 0.5f * (top.x + bottom.x);
        return Pixels(static_cast<int>(mid - 0.3f * tall), h - static_cast<int>(top.y + 0.2f * tall),
                      static_cast<int>(mid + 0.3f * tall), h - static_cast<int>(bottom.y - 0.1f * tall));
    }

    // Pixels are matched by index, which only means something for boxes of equal size; otherwise
    // the result is 0, which also fails the callers' lower bounds. The comparison is exact, so the
    // slightest change of colour counts: 200 differing pixels in 1000 give 0.2.
    static double ChangedShare(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
        EXPECT_EQ(a.size(), b.size());
        if (a.empty() || a.size() != b.size()) return 0.0;
        std::size_t changed = 0;
        for (std::size_t i = 0; i < a.size(); ++i) changed += a[i] != b[i] ? 1 : 0;
        return static_cast<double>(changed) / static_cast<double>(a.size());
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
    // Only the chosen sex's clothes installer may listen for changes; the other figure stays in
    // the scene, but inactive.
    EXPECT_TRUE(sex->femaleSceneSetup->isSubscribed);
    EXPECT_FALSE(sex->maleSceneSetup->isSubscribed) << "the male clothes installer stopped listening";
    ASSERT_TRUE(sex->femaleEquipmentSceneSetup);
    EXPECT_TRUE(sex->femaleEquipmentSceneSetup->isSubscribed()) << "the desk listens for new equipment";

    ASSERT_NE(SkinController::instance, nullptr);
    const engine::Color tone = SkinController::GetSkinColor(Data::SkinType::tone_5);
    EXPECT_TRUE(Same(SkinController::instance->skinMaterial.color, tone));
    int surfaces = 0;
    // The hidden male figure is included, and passing true makes the search take in inactive
    // objects. The tone must reach both figures, not just the one in view.
    for (auto* figure : {sex->characterMale.get(), sex->characterFemale.get()})
        for (SkinSurface* s : figure->gameObject()->GetComponentsInChildren<SkinSurface>(true)) {
            ++surfaces;
            const engine::Renderer* r = s->gameObject()->GetComponent<engine::Renderer>();
            ASSERT_NE(r, nullptr);
            EXPECT_TRUE(Same(r->materials.front().color, tone)) << s->gameObject()->name();
        }
    // Without this lower bound the colour checks above would pass even if no surface had been
    // found.
    EXPECT_GE(surfaces, 4) << "head and torso of both figures";

    // The catalogue finds where a worn item stands on the seated figure of its sex.
    const VisualSetup* female = VisualSetup::ForSex(Data::SexType::Female);
    engine::Transform* top = female->GetTransform(Data::VisualType::Body, 0);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->gameObject()->activeInHierarchy()) << "the basic top is worn";
    // The item's parent ties it to the female figure of the room, so a matching object elsewhere
    // would not do. An id the catalogue lacks gives null, as the next check shows.
    EXPECT_EQ(top->gameObject()->GetComponentInParent<VisualCharacterSceneSetup>(),
              sex->femaleSceneSetup.get());
    EXPECT_EQ(female->GetTransform(Data::VisualType::Body, 12345), nullptr);
}

TEST_F(DressedFigureFlow, ThePackPreviewShowsTheStreamersFigureWearingThePack) {
    // Halloween: the zombie pack is shown with its pumpkin, the deep pack without.
    engine::Preferences::SetString("event_mode", "halloween");
    ChooseFemaleInToneFive();
    Press("MainGame/UI/CanvasMain/BottomPanel/StoreButton");
    ASSERT_TRUE(Until(kStore + "PacksTab", 5.0));
    Press(kStore + "PacksTab");
    OpenPack("Deep");
    // The same popup object serves both packs: the pointer is kept while the preview is closed and
    // opened again, and packInfo is read afresh for the second pack.
    auto* popup = engine::GameObject::FindObjectOfType<PackOfferPopup>();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->packInfo.has_value());
    ASSERT_TRUE(popup->setup);
    EXPECT_EQ(popup->setup.get(), popup->femaleSetup.get()) << "the streamer is female";
    EXPECT_TRUE(popup->femaleSetup->gameObject()->activeInHierarchy());
    EXPECT_FALSE(popup->maleSetup->gameObject()->activeInHierarchy());
    ASSERT_FALSE(popup->packInfo->Items.empty());
    const VisualSetup* catalogue = VisualSetup::ForSex(Data::SexType::Female);
    // Each item is checked twice: the figure must report the id in that slot, and an active image
    // under it must carry the item's icon. Passing false leaves inactive images out, so a picture
    // that is present but hidden does not count.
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
    // The preview figure is made of canvas images, so the tone is looked for in the image's colour
    // and not in a renderer's material as for the room's figures.
    for (SkinSurface* s : popup->setup->gameObject()->GetComponentsInChildren<SkinSurface>(true))
        EXPECT_TRUE(Same(s->gameObject()->GetComponent<engine::ui::Image>()->color, tone));
    // Taken before the preview closes, as the next pack is put on the same figure.
    const std::vector<Uint32> deep = FigurePixels(*popup->setup);
    EXPECT_FALSE(app::LookAt(kPreview + "Decorations/Pumpkin").visible);

    Press(kPreview + "CloseButton");
    OpenPack("Zombie");
    ASSERT_TRUE(popup->packInfo.has_value());
    EXPECT_EQ(StorePacksController::PackName(popup->packInfo->Type), "Zombie");
    for (const auto& [type, id] : popup->packInfo->Items) EXPECT_EQ(popup->setup->ShownId(type), id);
    EXPECT_TRUE(app::LookAt(kPreview + "Decorations/Pumpkin").visible)
        << "the season's decoration of the pack";
    const std::vector<Uint32> zombie = FigurePixels(*popup->setup);
    // An empty or tiny picture would make the comparison worthless, so its size is asserted first;
    // ChangedShare then requires the second picture to match it. Background inside the box counts
    // as unchanged, which keeps the share well below one.
    ASSERT_GT(deep.size(), 1000u) << "the figure is on the screen";
    EXPECT_GT(ChangedShare(deep, zombie), 0.15)
        << "another pack dresses the figure differently, where the player sees it";
}

TEST_F(DressedFigureFlow, TheDressingRoomShowsTheFigureChangedByWhatIsTriedOnAndBought) {
    // Play is pressed without choosing anything, so the test asks SexController for the figure in
    // use and does not name a sex.
    Press(kChoice + "PlayButton");
    Run(2.0);
    const std::string list =
        "MainGame/StreamerScreens/DressingRoom/Screen/Panel/Lists/List0/Viewport/Content/";
    DressingRoomController* room = DressingRoomController::instance;
    ASSERT_NE(room, nullptr);
    Press("MainGame/UI/CanvasMain/BottomPanel/DressRoomButton");
    // The loop also ends after 600 frames, about ten seconds at 60 frames a second, so the stage
    // is asserted afterwards.
    for (int i = 0; i < 600 && room->stage() != DressingRoomController::Stage::Dressing; ++i) Frame();
    ASSERT_EQ(room->stage(), DressingRoomController::Stage::Dressing);
    // The figure's box is measured through the camera for each picture. A camera still moving
    // would give boxes of different sizes, which ChangedShare reports as a failure.
    Run(1.0);
    const CharacterVisualSetup* figure = SexController::instance->CharacterVisualSetup();
    ASSERT_NE(figure, nullptr);
    ASSERT_EQ(figure->ShownId(Data::VisualType::Body), 0);
    const std::vector<Uint32> basic = DressFigurePixels(*figure);
    ASSERT_GT(basic.size(), 1000u) << "the figure stands in view";

    // Tried on: the fourth top, not owned.
    Press(list + "Item3");
    Run(1.0);
    const int tried = figure->ShownId(Data::VisualType::Body);
    // The basic top has id 0, so a larger id shows that the press alone put another top on the
    // figure.
    ASSERT_GT(tried, 0);
    const std::vector<Uint32> trying = DressFigurePixels(*figure);
    EXPECT_GT(ChangedShare(basic, trying), 0.05) << "the tried top shows on the figure, above the wardrobe";

    // Bought and worn: another top, for the new save's bitz.
    ASSERT_TRUE(Until(list + "Item2/Buy", 5.0));
    Press(list + "Item2/Buy");
    Run(1.5);
    const int bought = figure->ShownId(Data::VisualType::Body);
    ASSERT_NE(bought, tried);
    // The purchase has to reach the saved progress as well as the figure: both must name the same
    // top.
    EXPECT_EQ(PlayerData::ProgressWrapper()->Visuals().GetCurrentVisualId(Data::VisualType::Body), bought);
    const std::vector<Uint32> wearing = DressFigurePixels(*figure);
    EXPECT_GT(ChangedShare(trying, wearing), 0.05) << "the bought top shows instead of the tried one";
    // Comparing with the first picture too rules out that the figure merely went back to the basic
    // top. The bound is lower than for the packs because just one slot changes here.
    EXPECT_GT(ChangedShare(basic, wearing), 0.05);
}

}  // namespace

#endif
