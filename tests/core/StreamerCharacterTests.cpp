// The rules of the streamer's face, nickname and hair colour cells, on real components and state machines.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/CoreTestEnvironment.h"
#include "core/CatController.h"
#include "core/StreamController.h"
#include "core/character/CharacterController.h"
#include "core/character/FaceEmotions.h"
#include "core/character/SexController.h"
#include "core/chat/CommentRateController.h"
#include "core/chat/CommentRatePanel.h"
#include "core/stream/StreamerEventController.h"
#include "ui/UIController.h"
#include "ui/popups/ConferencePopups.h"
#include "data/config/Constants.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Random.h"
#include "progression/wardrobe/ColorSetup.h"
#include "progression/wardrobe/DressingRoomController.h"
#include "ui/popups/DressingRoomPopup.h"
#include "ui/popups/StartCustomizationPopup.h"

namespace {

using E = TypeFaceEmotion;

// Builds small figures by hand instead of a whole scene. Root objects that a test creates go into
// the made list, and their children go down with them.
class StreamerRules : public CoreTestEnvironment {
  protected:
    // The frame stepped after the Destroy calls lets them take effect before the base environment
    // is taken down.
    void TearDown() override {
        for (engine::GameObject* go : made) engine::Destroy(go);
        engine::Runtime::Step(1.0 / 60.0);
        CoreTestEnvironment::TearDown();
    }
    // A face part on the game's own mouth state machine.
    FaceGroupController* Part(std::vector<E> ignored = {}) {
        // Listed right after creation, so the object is cleaned up even if a later check in the
        // test fails.
        engine::GameObject* go = engine::GameObject::Create("Mouth");
        made.push_back(go);
        auto* animator = go->AddComponent<engine::Animator>();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return a part.
        EXPECT_TRUE(animator->SetController("FaceMouth"));
        auto* part = go->AddComponent<FaceGroupController>();
        part->faceGroup = TypeFaceGroup::mouth;
        part->animator = animator;
        part->ignoreEmotions = std::move(ignored);
        // Comes last, once the part has its group, its animator and its ignored emotions.
        part->Activate();
        return part;
    }
    // The emotion's enum value is the index into the parameter names, so the two must keep the
    // same order.
    static bool Param(FaceGroupController* part, E e) {
        return part->animator->GetBool(Data::Constants::AnimatorEmotionParameter[static_cast<int>(e)]);
    }
    // Plain pointers to engine objects; a test must not destroy one itself and leave it in this
    // list.
    std::vector<engine::GameObject*> made;
};

TEST_F(StreamerRules, AFacePartTakesTogglesHoldsAndIgnoresEmotionsAsItsRulesSay) {
    // Each row makes up to two requests to one part: the first sets the scene, ordinary or as a
    // hold, and the second is the one being judged. The expected emotion and the animator's smile
    // flag are listed separately because both must follow the request.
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
    // A new part for each row, so a hold or a toggled emotion cannot leak into the next one.
    for (const Case& c : cases) {
        FaceGroupController* part = Part(c.ignored);
        if (c.blockFirst) {
            part->ForceSetBlockWithEmotion(c.first);
        } else if (c.first != E::calm) {
            // A calm first emotion is not requested at all, since a new part already starts calm.
            part->SetEmotion(c.first);
        }
        if (c.forceSecond) {
            part->ForceSetEmotion(c.second);
        } else {
            part->SetEmotion(c.second);
        }
        // Take the second row: smile on a calm part gives smile, and smile again gives calm with
        // the flag off. Checking the field and the flag together catches a part that changes one
        // and forgets the other.
        EXPECT_EQ(part->currentEmotion, c.expected) << c.what;
        EXPECT_EQ(Param(part, E::smile), c.smileParam) << c.what;
    }
}

TEST_F(StreamerRules, ABlinkRequestPlaysOneBlinkAndReturnsToCalm) {
    FaceGroupController* eyes = Part();
    // Part set up the mouth's state machine, so the eyes' machine replaces it and the part is
    // activated again on the new one.
    eyes->animator->SetController("FaceEyes");
    eyes->Activate();
    eyes->SetEmotion(E::blink);
    // The flag is up as soon as the request is made; the machine enters the blink state in the
    // frames that follow.
    EXPECT_TRUE(Param(eyes, E::blink));
    Run(0.1);
    EXPECT_EQ(eyes->currentEmotion, E::calm) << "the blink state began and the part let go of it";
    EXPECT_FALSE(Param(eyes, E::blink));
    // Letting go of the emotion does not end the blink at once. The machine needs this extra time
    // to play it out and get back to its calm state.
    Run(0.5);
    EXPECT_EQ(eyes->animator->GetCurrentStateInfo(0).name, "Calm");
}

TEST_F(StreamerRules, ActivatingTheFaceAgainKeepsOneBackgroundRoutine) {
    // Counts the blinks the background routine asks for, with one activation and with three.
    auto blinks = [this](int activations) {
        // The same seed for both counts, so a difference comes from the number of activations and
        // not from the random waits.
        engine::Random::Seed(5);
        FaceGroupController* eyes = Part();
        eyes->animator->SetController("FaceEyes");
        engine::GameObject* go = engine::GameObject::Create("Face");
        made.push_back(go);
        auto* face = go->AddComponent<FaceEmotionsTest>();
        face->faceGroupControllers = {engine::Ref<FaceGroupController>(eyes)};
        int count = 0;
        for (int i = 0; i < activations; ++i) face->Activate();
        // Entries into any emotion state are counted, and nothing but the background routine asks
        // this part for emotions.
        for (EmotionsStateBehaviour* b : eyes->animator->GetBehaviours<EmotionsStateBehaviour>())
            b->OnStateEnterEvent.Add([&count](E) { ++count; });
        Run(30.0);
        // Stops this face's routine, which would otherwise keep drawing from the shared random
        // sequence during the next count.
        face->Deactivate();
        return count;
    };
    const int once = blinks(1);
    // Makes the comparison below meaningful: with at least 4 blinks for one routine, three
    // routines would give about 12, well over the limit of 5.
    EXPECT_GT(once, 3);
    // Each activation draws its first wait, so the one routine left may start a second apart; three
    // routines side by side would blink three times as often.
    EXPECT_LE(blinks(3), once + 1) << "no second or third routine blinks along";
}

// Control characters are dropped without leaving a blank, so a line break inside Nina joins its
// halves. The length limit is 16 characters, not bytes, and blanks at the ends are trimmed after
// the cut as well. A name with nothing left becomes Streamer.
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
    // In the last row the escape character goes but the printable characters after it stay,
    // because single characters are removed and not whole sequences.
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
    // The static instance has to be set by hand because no scene is loaded here, and cleared at
    // the end because the room is destroyed with the test.
    DressingRoomController::instance = room;
    // Two cells in the reverse order of their ids, and one whose id the colours do not know.
    engine::GameObject* strip = engine::GameObject::Create("Strip");
    made.push_back(strip);
    std::vector<HairColorItem*> cells;
    // The ids differ from the positions on purpose: a cell that sold by its place in the strip
    // would sell the wrong colour for the first cell, whose id is 3.
    for (int id : {3, 1, 999}) {
        auto* cell = engine::GameObject::Create("Colour", strip->transform())->AddComponent<HairColorItem>();
        cell->id = id;
        cell->Init();
        cells.push_back(cell);
    }
    EXPECT_FALSE(cells[2]->gameObject()->activeSelf()) << "an unknown colour id is not offered";
    // Enough hard currency for the purchase, so the click tests which colour is sold and not the
    // refusal.
    resources->AddCurrency(Data::CurrencyType::Hard, 100);
    const double before = resources->HardCurrency();
    // One click buys the colour, puts it on and charges the cell's price once.
    cells[0]->OnClick();  // the first cell in the strip
    EXPECT_TRUE(progress->IsHairColorBought(3));
    EXPECT_FALSE(progress->IsHairColorBought(0) && !progress->IsHairColorBought(3));
    EXPECT_EQ(progress->GetCurrentHairColor(), 3);
    EXPECT_DOUBLE_EQ(resources->HardCurrency(), before - cells[0]->price());

    // Trying on a colour not owned shows it but keeps the saved one.
    cells[1]->TakeALook();
    // The tried-on colour lives in a static field of the room, apart from the current colour in
    // the save, which stays at 3.
    EXPECT_EQ(DressingRoomController::shownHairColor, 1);
    EXPECT_EQ(progress->GetCurrentHairColor(), 3) << "a try-on is never saved";
    DressingRoomController::instance = nullptr;
}

// One painter is kept through a series of changes to the tree, so anything it remembers about hair
// from an earlier paint has to be brought up to date before the next one.
TEST_F(StreamerRules, TheHairColourReachesEveryHairOfBothFiguresAsTheFiguresChange) {
    ASSERT_TRUE(PlayerData::Load());
    const ColorSetup* colours = ColorSetup::Instance();
    ASSERT_NE(colours, nullptr);
    ASSERT_NE(colours->GetMaterial(1), nullptr);
    ASSERT_NE(colours->GetMaterial(3), nullptr);
    // If the two colours were equal, a paint that did nothing would still pass.
    ASSERT_FALSE(colours->GetColor(1) == colours->GetColor(3));
    // Two streamer sets, the female one switched off, each with a hair surface somewhere inside.
    engine::GameObject* sexGo = engine::GameObject::Create("Sex");
    made.push_back(sexGo);
    auto* sex = sexGo->AddComponent<SexController>();
    // A hair surface needs both the marker component and a renderer to take the colour; the steps
    // below take these conditions apart one by one.
    const auto hair = [](engine::GameObject* under, const char* name) {
        engine::GameObject* go = engine::GameObject::Create(name, under->transform());
        go->AddComponent<engine::Renderer>();
        go->AddComponent<HairSurface>();
        return go;
    };
    const auto rig = [&](const char* name, Data::SexType type) {
        engine::GameObject* go = engine::GameObject::Create(name);
        made.push_back(go);
        auto* r = go->AddComponent<StreamerRig>();
        r->sexType = type;
        return r;
    };
    StreamerRig* male = rig("Male", Data::SexType::Male);
    StreamerRig* female = rig("Female", Data::SexType::Female);
    sex->male = male;
    sex->female = female;
    SexController::instance = sex;
    // The male hair sits one level deeper than the female one, so looking at a figure's direct
    // children alone would miss it.
    engine::GameObject* maleHair = hair(engine::GameObject::Create("Head", male->transform()), "Hair");
    engine::GameObject* femaleHair = hair(female->gameObject(), "Hair");
    // Switched off before the first paint: a search that skips inactive objects would leave this
    // hair in the old colour.
    female->gameObject()->SetActive(false);
    // Hangs under the controller's object and has everything hair has, but belongs to neither rig,
    // so it must keep its colour.
    engine::GameObject* outside = hair(sexGo, "NotAFigure");
    const auto colourOf = [](engine::GameObject* go) {
        return go->GetComponent<engine::Renderer>()->material().color;
    };
    engine::GameObject* controllerGo = engine::GameObject::Create("Hair colour");
    made.push_back(controllerGo);
    auto* painter = controllerGo->AddComponent<HairColorController>();

    // The changes run in order on the same tree, each starting from what the step before left
    // behind.
    struct Step {
        const char* what;
        std::function<void()> change;
        int colour;
    };
    // Filled in by the third step; the lambdas capture it by reference so that later steps see the
    // object made there.
    engine::GameObject* added = nullptr;
    const Step steps[] = {
        {"both figures, the hidden one too", [] {}, 1},
        {"the same tree painted again", [] {}, 3},
        {"a hair style the wardrobe adds", [&] { added = hair(female->gameObject(), "Style"); }, 1},
        {"a hair surface moved out of the figure", [&] { added->transform()->SetParent(sexGo->transform()); },
         3},
        {"a hair surface taken off its renderer",
         [&] {
             // Put back under the female figure first, so the missing marker is the one reason
             // left for not painting it.
             added->transform()->SetParent(female->transform());
             engine::Destroy(added->GetComponent<HairSurface>());
             // The destroyed component has to be gone before the paint, hence a frame in between.
             engine::Runtime::Step(1.0 / 60.0);
         },
         3},
        {"a hair surface destroyed",
         [&] {
             engine::Destroy(maleHair);
             engine::Runtime::Step(1.0 / 60.0);
             // Cleared so that the checks below skip the destroyed object.
             maleHair = nullptr;
         },
         1},
    };
    engine::Color addedBefore{};
    for (const Step& step : steps) {
        // Read before the change. When the style is moved out it holds colour 1 from the third
        // step, so after painting 3 it must still show 1; the fifth step repeats 3 and again
        // expects 1.
        if (added != nullptr) addedBefore = colourOf(added);
        step.change();
        const engine::Color outsideBefore = colourOf(outside);
        painter->Paint(step.colour);
        const engine::Color want = colours->GetColor(step.colour);
        if (maleHair != nullptr) {
            EXPECT_TRUE(colourOf(maleHair) == want) << step.what;
        }
        EXPECT_TRUE(colourOf(femaleHair) == want) << step.what;
        EXPECT_TRUE(colourOf(outside) == outsideBefore) << step.what << ": only the figures are painted";
        if (added != nullptr) {
            // Worked out from the tree as it stands: the style counts as hair while it is under
            // the female figure and still carries the marker. In the step that creates it this is
            // true, so the unset earlier colour is not used.
            const bool painted = added->transform()->parent() == female->transform() &&
                                 added->GetComponent<HairSurface>() != nullptr;
            EXPECT_TRUE(colourOf(added) == (painted ? want : addedBefore)) << step.what;
        }
    }
    SexController::instance = nullptr;
}

// The events are static, so the figure hears them without the controllers that normally raise
// them. The test goes through one source after another on the same figure and leaves some of them
// switched on for the next part.
TEST_F(StreamerRules, TheFigureReactsToTheStreamTheGuestTheRatingGameAndTheConferenceUntilItLetsGo) {
    engine::GameObject* go = engine::GameObject::Create("Streamer");
    made.push_back(go);
    auto* animator = go->AddComponent<engine::Animator>();
    ASSERT_TRUE(animator->SetController("StreamerBody"));
    auto* figure = go->AddComponent<CharacterController>();
    figure->animator = animator;
    // The animator is assigned before Init and Activate, which hook the figure up to work with it.
    figure->Init();
    figure->Activate();
    const auto Bool = [animator](const char* name) { return animator->GetBool(name); };

    StreamController::OnStateChangedEvent.Invoke(true);
    EXPECT_TRUE(Bool("isStreamActive")) << "a stream starts";
    StreamController::OnStateChangedEvent.Invoke(false);
    EXPECT_FALSE(Bool("isStreamActive")) << "and ends";

    // The guest streamer keeps the figure at full activity.
    StreamerEventController::OnStreamEventChangedEvent.Invoke(true);
    Run(0.1);
    // Called directly, so the activity is brought up to date before it is read.
    figure->CustomeUpdate();
    EXPECT_TRUE(figure->isStreamEventActive);
    EXPECT_FLOAT_EQ(figure->activity, 1.0f);

    // The rating game calms it down; every wrong rating plays the mistake for a quarter second.
    CommentRateController::OnActivateEvent.Invoke(true);
    EXPECT_TRUE(Bool("isRateGameActive"));
    // The guest is still active at this point, so the rating game outranks the guest's full
    // activity.
    EXPECT_FLOAT_EQ(figure->activity, 0.0f);
    CommentRatePanel::OnMistakeEvent.Invoke();
    EXPECT_TRUE(Bool(Data::Constants::IsRateGameMistake));
    EXPECT_FLOAT_EQ(animator->GetFloat(Data::Constants::RateGameMistakeState), 1.0f);
    // Longer than the quarter second the mistake lasts, so its flag must have dropped by itself.
    Run(0.4);
    EXPECT_FALSE(Bool(Data::Constants::IsRateGameMistake));
    CommentRateController::OnActivateEvent.Invoke(false);
    EXPECT_FALSE(Bool("isRateGameActive"));

    // A conference answer plays its reaction for a second.
    ConferenceQuestionPopup::OnConferenceReactionEvent.Invoke(Data::PersonType::Aggression);
    EXPECT_TRUE(Bool(Data::Constants::IsConferenceReaction));
    // The kind of answer picks the reaction through this number; Aggression gives 2.
    EXPECT_FLOAT_EQ(animator->GetFloat(Data::Constants::ConferenceReactionState), 2.0f);
    Run(1.2);
    EXPECT_FALSE(Bool(Data::Constants::IsConferenceReaction));

    // Let go (as on a scene change): none of them reaches the figure any more.
    figure->Deactivate();
    // The values are chosen to be the opposite of what the figure holds now. A subscription left
    // behind would show up as a changed flag, such as the guest flag going from true to false.
    StreamController::OnStateChangedEvent.Invoke(true);
    StreamerEventController::OnStreamEventChangedEvent.Invoke(false);
    CommentRateController::OnActivateEvent.Invoke(true);
    CommentRatePanel::OnMistakeEvent.Invoke();
    ConferenceQuestionPopup::OnConferenceReactionEvent.Invoke(Data::PersonType::Charisma);
    EXPECT_FALSE(Bool("isStreamActive"));
    EXPECT_TRUE(figure->isStreamEventActive);
    EXPECT_FALSE(Bool("isRateGameActive"));
    EXPECT_FALSE(Bool(Data::Constants::IsRateGameMistake));
    EXPECT_FALSE(Bool(Data::Constants::IsConferenceReaction));
}

// Three kinds of event compete for the same mouth. A hold keeps the chosen emotion in place, and
// releasing it returns the part to calm.
TEST_F(StreamerRules, TheFaceTalksWithTheGuestAnswersAtTheConferenceAndFollowsTheRatingGameUntilItLetsGo) {
    engine::GameObject* uiGo = engine::GameObject::Create("UI");
    made.push_back(uiGo);
    auto* ui = uiGo->AddComponent<UIController>();
    // The face looks at the UI's stream flag when the rating game ends, so an instance has to
    // exist; it is cleared before the object is destroyed.
    UIController::instance = ui;
    engine::GameObject* go = engine::GameObject::Create("Face");
    made.push_back(go);
    auto* face = go->AddComponent<FaceEmotionsTest>();
    std::vector<FaceGroupController*> parts;
    for (auto [group, controller] :
         {std::pair{TypeFaceGroup::eyebrows, "FaceEyebrows"}, std::pair{TypeFaceGroup::eyes, "FaceEyes"},
          std::pair{TypeFaceGroup::mouth, "FaceMouth"}}) {
        // Part makes a mouth each time; its state machine and group are replaced before the face
        // is activated with it.
        FaceGroupController* part = Part();
        part->animator->SetController(controller);
        part->faceGroup = group;
        face->faceGroupControllers.emplace_back(part);
        parts.push_back(part);
    }
    // The indexes follow the order of the list above: eyebrows, eyes, mouth.
    FaceGroupController* brows = parts[0];
    FaceGroupController* mouth = parts[2];
    face->Activate();

    // The guest streamer talks: the mouth is held until the guest leaves.
    StreamerEventController::OnStreamEventChangedEvent.Invoke(true);
    EXPECT_EQ(mouth->currentEmotion, E::talk);
    EXPECT_TRUE(mouth->isBlocked);
    // Leaving must undo both halves, the talking and the hold; a hold left on would make the mouth
    // ignore later ordinary requests.
    StreamerEventController::OnStreamEventChangedEvent.Invoke(false);
    EXPECT_EQ(mouth->currentEmotion, E::calm);
    EXPECT_FALSE(mouth->isBlocked);

    // A friendly conference answer: talking and laughing, the background routine kept off the face until
    // the next question.
    ConferenceQuestionPopup::OnConferenceReactionEvent.Invoke(Data::PersonType::Friendliness);
    EXPECT_TRUE(face->isAnswering);
    // The answer sets different emotions on different parts, so the mouth and the eyebrows are
    // checked separately, and both must be let go when the next question appears.
    EXPECT_EQ(mouth->currentEmotion, E::talk);
    EXPECT_EQ(brows->currentEmotion, E::laugh);
    ConferenceQuestionPopup::OnNewQuestionAppearEvent.Invoke();
    EXPECT_FALSE(face->isAnswering);
    EXPECT_EQ(mouth->currentEmotion, E::calm);
    EXPECT_FALSE(brows->isBlocked);

    // During a stream the rating game's start frees the face and its end sets the mouth talking again.
    ui->isStreamActive = true;
    // Puts the mouth by hand into the state of a streamer who is talking, so that there is a hold
    // for the rating game to release.
    mouth->ForceSetBlockWithEmotion(E::talk);
    CommentRateController::OnActivateEvent.Invoke(true);
    EXPECT_EQ(mouth->currentEmotion, E::calm);
    EXPECT_FALSE(mouth->isBlocked);
    CommentRateController::OnActivateEvent.Invoke(false);
    EXPECT_EQ(mouth->currentEmotion, E::talk);
    EXPECT_TRUE(mouth->isBlocked);

    // Let go: the events no longer reach the face.
    face->Deactivate();
    // The face is let go while the mouth is talking and held. The guest leaving or the rating game
    // starting would calm it, and the answer would set the answering flag, so an unchanged face
    // shows that nothing arrived.
    StreamerEventController::OnStreamEventChangedEvent.Invoke(false);
    ConferenceQuestionPopup::OnConferenceReactionEvent.Invoke(Data::PersonType::Aggression);
    CommentRateController::OnActivateEvent.Invoke(true);
    EXPECT_EQ(mouth->currentEmotion, E::talk);
    EXPECT_TRUE(mouth->isBlocked);
    EXPECT_FALSE(face->isAnswering);
    UIController::instance = nullptr;
}

// The view has to show the pose and picture that belong to the current state, even when something
// else has written to the body or the material. Remembering the last value it applied and skipping
// equal ones would fail the rows where someone else interferes.
TEST_F(StreamerRules, TheDrawnFigureFollowsItsPoseAndFaceWhateverElseMovedOrChanged) {
    auto* figure = engine::GameObject::Create("Figure");
    auto* view = figure->AddComponent<StreamerFigureView>();
    view->animator = figure->AddComponent<engine::Animator>();
    view->body = engine::GameObject::Create("Body", figure->transform())->transform();
    // The renderer is added along with the part because the picture is shown through that
    // renderer's material.
    const auto part = [&](const char* name) {
        auto* object = engine::GameObject::Create(name, view->body.get());
        object->AddComponent<engine::Renderer>();
        return object->AddComponent<FaceGroupController>();
    };
    view->eyes = part("Eyes");
    const auto picture = [&] {
        return view->eyes->gameObject()->GetComponent<engine::Renderer>()->material().mainTexture;
    };
    // Rotations are compared by the angle between them, with a small tolerance, because different
    // Euler angles can describe the same turn.
    const auto posed = [&](engine::Vector3 pose) {
        return engine::Quaternion::Angle(view->body->localRotation(), engine::Quaternion::Euler(pose)) <
               0.01f;
    };
    engine::Animator& animator = *view->animator;
    // A failed ASSERT inside this lambda leaves the lambda and not the test; the checks after the
    // change still run.
    const auto streamer = [&](float activity) {
        ASSERT_TRUE(animator.SetController("StreamerBody"));
        animator.SetFloat("activity", activity);
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
        const char* shown;
        engine::Vector3 pose;
    };
    // The pose for no activity. The other upright poses lean by 18 degrees more at full activity:
    // -8 - 18 * 0.5 is -17, and -8 - 18 * 0.25 is -12.5.
    const engine::Vector3 still{-8.0f, 0.0f, 0.0f};
    // The rows build on each other. The smile set in one row is still expected after the picture
    // is overwritten in the next, and goes away when a new, calm eyes part is put in.
    const Change changes[] = {
        {"nothing", [] {}, "Face/eyes_calm", still},
        {"a frame later", [] {}, "Face/eyes_calm", still},
        {"the body turned by someone else",
         [&] {
             // A quarter turn, far from any expected pose, that must be gone after one frame.
             view->body->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
         },
         "Face/eyes_calm", still},
        {"a new emotion", [&] { view->eyes->currentEmotion = TypeFaceEmotion::smile; }, "Face/eyes_smile",
         still},
        {"the picture changed by someone else",
         [&] { view->eyes->gameObject()->GetComponent<engine::Renderer>()->material().mainTexture = "x"; },
         "Face/eyes_smile", still},
        {"another eyes part", [&] { view->eyes = part("OtherEyes"); }, "Face/eyes_calm", still},
        // The figure's parameters and state come and go with the animator's controller.
        {"the streamer's controller at half activity",
         [&] { streamer(0.5f); },
         "Face/eyes_calm",
         {-17.0f, 0.0f, 0.0f}},
        {"bored",
         [&] {
             // Still, or activity would take the figure out of the boring state at once.
             animator.SetFloat("activity", 0.0f);
             // The flag and the state are both set, so the figure is bored at once and stays so
             // through the frame that follows.
             animator.SetBool("IsBoring", true);
             (void)animator.Play("BoringSleep");
         },
         "Face/eyes_calm",
         {14.0f, 35.0f, 0.0f}},
        {"awake",
         [&] {
             // Undoes both parts of the boredom and restores half activity, which must bring back
             // the same -17 degrees as before.
             animator.SetBool("IsBoring", false);
             animator.SetFloat("activity", 0.5f);
             (void)animator.Play("Idle");
         },
         "Face/eyes_calm",
         {-17.0f, 0.0f, 0.0f}},
        {"a controller without those parameters", [&] { ASSERT_TRUE(animator.SetController("Cat")); },
         "Face/eyes_calm", still},
        {"the streamer's controller again", [&] { streamer(0.25f); }, "Face/eyes_calm", {-12.5f, 0.0f, 0.0f}},
    };
    for (const Change& change : changes) {
        change.apply();
        // One frame per change: the view has to be right by the very next frame, with no time to
        // ease into the pose.
        engine::Runtime::Step(1.0 / 60.0);
        EXPECT_TRUE(posed(change.pose)) << "after " << change.what;
        EXPECT_EQ(picture(), change.shown) << "after " << change.what;
    }
}

// The sitting flag exists in the cat's controller but not in every controller the animator may
// run. Without it the cat must lie down, even if it was sitting a frame earlier.
TEST_F(StreamerRules, TheDrawnCatSitsUpExactlyWhileItsAnimatorSaysSoWhateverControllerItRuns) {
    auto* cat = engine::GameObject::Create("Cat");
    made.push_back(cat);
    auto* view = cat->AddComponent<CatFigureView>();
    view->animator = cat->AddComponent<engine::Animator>();
    view->body = engine::GameObject::Create("Back", cat->transform())->transform();
    // The head is a child of the back, so its expected position below is local to the back and
    // does not include the back's tilt.
    view->head = engine::GameObject::Create("Head", view->body.get())->transform();
    engine::Animator& animator = *view->animator;
    // The flag is set on request, because the streamer's controller has no such parameter.
    const auto controller = [&](const char* name, bool sitUp) {
        ASSERT_TRUE(animator.SetController(name));
        if (sitUp) animator.SetBool("isSitUp", true);
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool sitting;
    };
    // Sitting rows alternate with lying ones, so a view that keeps its last pose fails at the next
    // row.
    const Change changes[] = {
        {"no controller", [] {}, false},
        {"the cat's controller, sitting up", [&] { controller("Cat", true); }, true},
        {"lying down", [&] { animator.SetBool("isSitUp", false); }, false},
        {"sitting up again", [&] { animator.SetBool("isSitUp", true); }, true},
        {"a controller without the parameter", [&] { controller("StreamerBody", false); }, false},
        {"the cat's controller again, sitting up", [&] { controller("Cat", true); }, true},
    };
    for (const Change& change : changes) {
        change.apply();
        engine::Runtime::Step(1.0 / 60.0);
        // Sitting tilts the back by -35 degrees, lying leaves it level.
        const engine::Quaternion back = engine::Quaternion::Euler(change.sitting ? -35.0f : 0.0f, 0.0f, 0.0f);
        EXPECT_LT(engine::Quaternion::Angle(view->body->localRotation(), back), 0.01f)
            << "after " << change.what;
        // Sitting raises the head from 0.22 to 0.42 and draws it back from 0.26 to 0.12. The
        // position is compared exactly, so it has to switch in a single frame.
        const engine::Vector3 head{0.0f, change.sitting ? 0.42f : 0.22f, change.sitting ? 0.12f : 0.26f};
        EXPECT_EQ(view->head->localPosition(), head) << "after " << change.what;
    }
}

}  // namespace
