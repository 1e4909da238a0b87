// One headless frame of a screen: a canvas with 300 widgets (panels, images, labels, buttons), 50 of them
// tweening (scale pulses, moves, fades, fills, punches), an event system reading input.
// Goal: under 100 microseconds a frame (median).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Runtime.h"
#include "engine/Transform.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace {

using engine::GameObject;
using engine::Tweens;
namespace ui = engine::ui;

// Counts the canvas too, since the count of objects made starts at 1.
constexpr int kWidgets = 300;
constexpr int kTweens = 50;

GameObject* Widget(const std::string& name, engine::Transform* parent) {
    GameObject* go = GameObject::Create<ui::RectTransform>(name, parent);
    // The cast holds because the object was created with a RectTransform as its transform.
    static_cast<ui::RectTransform*>(go->transform())->SetSizeDelta({100.0f, 40.0f});
    return go;
}

void BM_PresentationFrame(benchmark::State& state) {
    GameObject* root = GameObject::Create<ui::RectTransform>("Canvas");
    root->AddComponent<ui::Canvas>();
    root->AddComponent<ui::EventSystem>();
    std::vector<engine::Transform*> animated;
    std::vector<ui::Image*> images;
    // Thirty rows of a panel with an icon, a label, a button with its label, and six more images.
    int made = 1;
    // A full row adds ten objects, the panel and nine children. After 29 rows the count is 291;
    // the thirtieth adds its panel and only eight children, and stops at exactly 300.
    for (int row = 0; made < kWidgets; ++row) {
        GameObject* panel = Widget("Row" + std::to_string(row), root->transform());
        panel->AddComponent<ui::Image>();
        ++made;
        for (int i = 0; i < 9 && made < kWidgets; ++i, ++made) {
            GameObject* child = Widget("Item" + std::to_string(i), panel->transform());
            if (i == 1) {
                child->AddComponent<ui::Text>()->text = "<b>Level</b> <color=#711AE0>12</color>";
            } else if (i == 2) {
                child->AddComponent<ui::Image>();
                child->AddComponent<ui::Button>();
            } else {
                images.push_back(child->AddComponent<ui::Image>());
            }
            // Only the first child of a row is kept here, which gives 30 transforms, while the
            // images list takes every child but the label and the button.
            if (i == 0) animated.push_back(child->transform());
        }
    }
    for (int i = 0; i < kTweens; ++i) {
        // There are 50 tweens for 30 transforms, so the index wraps: tween 31 comes back to
        // transform 1. The images outnumber the tweens, so no image is picked twice.
        engine::Transform& t = *animated[static_cast<std::size_t>(i) % animated.size()];
        ui::Image& image = *images[static_cast<std::size_t>(i) % images.size()];
        // Five kinds in turn, ten tweens of each. All are given a loop count of -1, so that they
        // go on however many frames the benchmark asks for.
        switch (i % 5) {
            case 0:
                Tweens::Scale(t, 1.1f, 1.0f).SetLoops(-1, engine::LoopType::Yoyo);
                break;
            case 1:
                Tweens::LocalMoveY(t, 30.0f, 0.8f)
                    .SetEase(engine::Ease::InOutCubic)
                    .SetLoops(-1, engine::LoopType::Yoyo);
                break;
            case 2:
                Tweens::Fade(image, 0.2f, 0.5f).SetLoops(-1, engine::LoopType::Yoyo);
                break;
            case 3:
                Tweens::Fill(image, 0.0f, 2.0f).SetLoops(-1, engine::LoopType::Restart);
                break;
            default:
                Tweens::PunchScale(t, {0.1f, 0.1f, 0.1f}, 0.5f, 5, 1.0f).SetLoops(-1);
                break;
        }
    }
    // Taken outside the timed loop, so that the one-time cost of starting the new components does
    // not weigh on the frame's figure.
    engine::Runtime::Step(1.0 / 60);  // Start
    for (auto _ : state) engine::Runtime::Step(1.0 / 60);
    // Read before KillAll, while the tweens are still there to count; the figure shows whether all
    // 50 were running in the measured frames.
    state.counters["tweens"] = static_cast<double>(Tweens::PlayingCount());
    // The tweens act on transforms and images under the root, so they end before it is destroyed.
    // The function runs again for each repetition, and tweens left over would add to the next
    // one's load.
    Tweens::KillAll();
    engine::DestroyImmediate(root);
}
BENCHMARK(BM_PresentationFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
