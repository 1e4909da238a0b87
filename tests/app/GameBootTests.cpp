/*
 * Builds one small object tree from JSON and checks that the component type names written there
 * produce the game's own widget classes, with their fields filled in. The components are
 * registered first, then the text is parsed, then the tree is instantiated, and both later steps
 * report through the same error string. Lookups start from the root's transform, so the paths
 * leave out the root's own name.
 */
#include "app/GameBoot.h"

#include <gtest/gtest.h>

#include <string>

#include "data/localization/LocalizeText.h"
#include "data/localization/LocalizeTextMesh.h"
#include "data/helpers/SlicedProgressBar.h"
#include "engine/GameObject.h"
#include "engine/Instantiate.h"
#include "engine/Template.h"
#include "engine/TextMesh.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using Kestrova::Localization::LocalizeText;
using Kestrova::Localization::LocalizeTextMesh;
using Kestrova::Windows::Tools::SlicedProgressBar;

// One template naming each of the game's localization and bar widgets, with their fields and references.
constexpr const char* kWidgets = R"({
  "name": "Widgets",
  "rect": {},
  "children": [
    {"name": "Label", "rect": {},
     "components": [{"type": "Text"}, {"type": "Kestrova::Localization::LocalizeText", "Id": "loading"}]},
    {"name": "Floating", "transform": {},
     "components": [{"type": "TextMesh"}, {"type": "Kestrova::Localization::LocalizeTextMesh", "Id": "preloader_1"}]},
    {"name": "Bar", "rect": {},
     "components": [{"type": "SlicedProgressBar", "FillRect": "@Bar/Fill", "direction": "DownToTop", "fillValue": 0.25}],
     "children": [{"name": "Fill", "rect": {}}]}
  ]
})";

TEST(GameBoot, TemplatesNameTheLocalizationAndBarWidgets) {
    RegisterGameComponents();
    std::string error;
    const auto data = engine::Templates::Parse(kWidgets, "Widgets.json", &error);
    ASSERT_NE(data, nullptr) << error;
    engine::GameObject* root = engine::Instantiate(*data, nullptr, &error);
    ASSERT_NE(root, nullptr) << error;

    auto* text = root->transform()->Find("Label")->gameObject()->GetComponent<LocalizeText>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->ID(), "loading");
    // The JSON gives this component only an Id, so the reference must come from the Text component
    // beside it on the same object.
    EXPECT_TRUE(text->Text) << "it finds the text it translates";

    auto* mesh = root->transform()->Find("Floating")->gameObject()->GetComponent<LocalizeTextMesh>();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->ID(), "preloader_1");
    EXPECT_TRUE(mesh->Text);

    auto* bar = root->transform()->Find("Bar")->gameObject()->GetComponent<SlicedProgressBar>();
    ASSERT_NE(bar, nullptr);
    // The template holds the direction as a word, and it has to arrive as the matching enum value.
    EXPECT_EQ(bar->direction, Kestrova::Windows::Tools::Direction::DownToTop);
    EXPECT_FLOAT_EQ(bar->fillAmount(), 0.25f);
    // "@Bar/Fill" points at a child of the bar itself.
    ASSERT_TRUE(bar->FillRect);
    EXPECT_EQ(bar->FillRect->name(), "Fill");
}

}  // namespace
