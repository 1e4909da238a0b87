// The rules of the streamer's face, nickname and hair colour cells, on real components and state machines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/CoreTestEnvironment.h"
#include "core/character/FaceEmotions.h"
#include "data/config/Constants.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "progression/wardrobe/ColorSetup.h"
#include "progression/wardrobe/DressingRoomController.h"
#include "ui/popups/DressingRoomPopup.h"
#include "ui/popups/StartCustomizationPopup.h"

namespace {

using E = TypeFaceEmotion;

class StreamerRules : public CoreTestEnvironment {
  protected:
    void TearDown() override {
        for (engine::GameObject* go : made) engine::Destroy(go);
        engine::Runtime::Step(1.0 / 60.0);
        CoreTestEnvironment::TearDown();
    }
    // A face part on the game's own mouth state machine.
    FaceGroupController* Part(std::vector<E> ignored = {}) {
        engine::GameObject* go = engine::GameObject::Create("Mouth");
        made.push_back(go);
        auto* animator = go->AddComponent<engine::Animator>();
        EXPECT_TRUE(animator->SetController("FaceMouth"));
        auto* part = go->AddComponent<FaceGroupController>();
        part->faceGroup = TypeFaceGroup::mouth;
        part->animator = animator;
        part->ignoreEmotions = std::move(ignored);
        part->Activate();
        return part;
    }
    static bool Param(FaceGroupController* part, E e) {
        return part->animator->GetBool(Data::Constants::AnimatorEmotionParameter[static_cast<int>(e)]);
    }
    std::vector<engine::GameObject*> made;
};

TEST_F(StreamerRules, AFacePartTakesTogglesHoldsAndIgnoresEmotionsAsItsRulesSay) {
    struct Case {
        const char* what;
        std::vector<E> ignored;
        bool blockFirst;
        E first;
        bool forceSecond;
        E second;
        E expected;
        bool smileParam;
    };
    const Case cases[] = {
        {"a new emotion is taken", {}, false, E::calm, false, E::smile, E::smile, true},
        {"the current one again switches it off", {}, false, E::smile, false, E::smile, E::calm, false},
        {"a held part ignores an ordinary request", {}, true, E::talk, false, E::smile, E::talk, false},
        {"a forced request goes through the hold", {}, true, E::talk, true, E::smile, E::smile, true},
        {"an ignored emotion never arrives, not even forced",
         {E::smile},
         false,
         E::calm,
         true,
         E::smile,
         E::calm,
         false},
    };
    for (const Case& c : cases) {
        FaceGroupController* part = Part(c.ignored);
        if (c.blockFirst) {
            part->ForceSetBlockWithEmotion(c.first);
        } else if (c.first != E::calm) {
            part->SetEmotion(c.first);
        }
        if (c.forceSecond) {
            part->ForceSetEmotion(c.second);
        } else {
            part->SetEmotion(c.second);
        }
        EXPECT_EQ(part->currentEmotion, c.expected) << c.what;
        EXPECT_EQ(Param(part, E::smile), c.smileParam) << c.what;
    }
}

TEST_F(StreamerRules, ABlinkRequestPlaysOneBlinkAndReturnsToCalm) {
    FaceGroupController* eyes = Part();
    eyes->animator->SetController("FaceEyes");
    eyes->Activate();
    eyes->SetEmotion(E::blink);
    EXPECT_TRUE(Param(eyes, E::blink));
    Run(0.1);
    EXPECT_EQ(eyes->currentEmotion, E::calm) << "the blink state began and the part let go of it";
    EXPECT_FALSE(Param(eyes, E::blink));
    Run(0.5);
    EXPECT_EQ(eyes->animator->GetCurrentStateInfo(0).name, "Calm");
}

TEST_F(StreamerRules, ActivatingTheFaceAgainKeepsOneBackgroundRoutine) {
    // Counts the blinks the background routine asks for, with one activation and with three.
    auto blinks = [this](int activations) {
        engine::Random::Seed(5);
        FaceGroupController* eyes = Part();
        eyes->animator->SetController("FaceEyes");
        engine::GameObject* go = engine::GameObject::Create("Face");
        made.push_back(go);
        auto* face = go->AddComponent<FaceEmotionsTest>();
        face->faceGroupControllers = {engine::Ref<FaceGroupController>(eyes)};
        int count = 0;
        for (int i = 0; i < activations; ++i) face->Activate();
        for (EmotionsStateBehaviour* b : eyes->animator->GetBehaviours<EmotionsStateBehaviour>())
            b->OnStateEnterEvent.Add([&count](E) { ++count; });
        Run(30.0);
        face->Deactivate();
        return count;
    };
    const int once = blinks(1);
    EXPECT_GT(once, 3);
    // Each activation draws its first wait, so the one routine left may start a second apart; three
    // routines side by side would blink three times as often.
    EXPECT_LE(blinks(3), once + 1) << "no second or third routine blinks along";
}

TEST_F(StreamerRules, ANicknameIsCleanedBeforeItIsKept) {
    struct Case {
        std::string typed, kept;
    };
    const Case cases[] = {
        {"", "Streamer"},
        {"   ", "Streamer"},
        {"  Nina  ", "Nina"},
        {"Ni\nna\t\x01\x7f", "Nina"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOP"},
        {"Привет, это мой ник!", "Привет, это мой"},  // sixteen whole characters, the last blank trimmed
        {"\x1b[31mRed", "[31mRed"},
    };
    for (const Case& c : cases) EXPECT_EQ(Nickname::Clean(c.typed), c.kept) << c.typed;
}

TEST_F(StreamerRules, AHairColourCellSellsTheColourOfItsOwnIdWhereverItStands) {
    ASSERT_TRUE(PlayerData::Load());
    auto* progress = PlayerData::ProgressWrapper();
    auto* resources = PlayerData::ResourcesWrapper();
    ASSERT_NE(ColorSetup::Instance(), nullptr);
    engine::GameObject* roomGo = engine::GameObject::Create("Room");
    made.push_back(roomGo);
    auto* room = roomGo->AddComponent<DressingRoomController>();
    DressingRoomController::instance = room;
    // Two cells in the reverse order of their ids, and one whose id the colours do not know.
    engine::GameObject* strip = engine::GameObject::Create("Strip");
    made.push_back(strip);
    std::vector<HairColorItem*> cells;
    for (int id : {3, 1, 999}) {
        auto* cell = engine::GameObject::Create("Colour", strip->transform())->AddComponent<HairColorItem>();
        cell->id = id;
        cell->Init();
        cells.push_back(cell);
    }
    EXPECT_FALSE(cells[2]->gameObject()->activeSelf()) << "an unknown colour id is not offered";
    resources->AddCurrency(Data::CurrencyType::Hard, 100);
    const double before = resources->HardCurrency();
    cells[0]->OnClick();  // the first cell in the strip
    EXPECT_TRUE(progress->IsHairColorBought(3));
    EXPECT_FALSE(progress->IsHairColorBought(0) && !progress->IsHairColorBought(3));
    EXPECT_EQ(progress->GetCurrentHairColor(), 3);
    EXPECT_DOUBLE_EQ(resources->HardCurrency(), before - cells[0]->price());

    // Trying on a colour not owned shows it but keeps the saved one.
    cells[1]->TakeALook();
    EXPECT_EQ(DressingRoomController::shownHairColor, 1);
    EXPECT_EQ(progress->GetCurrentHairColor(), 3) << "a try-on is never saved";
    DressingRoomController::instance = nullptr;
}

}  // namespace
