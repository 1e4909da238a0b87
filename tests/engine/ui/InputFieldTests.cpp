/*
 * Follows one text field through typing before focus, a tap that focuses it, typing past its
 * limit, losing focus and being cleared. After these it checks the stored text, the label showing
 * it, the placeholder and the two events.
 */
#include "engine/ui/InputField.h"

#include <gtest/gtest.h>

#include "engine/ui/EventSystem.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace uitest;

namespace {

TEST(InputField, TextIsCutToTheLimitInWholeCharactersAndThePlaceholderFollows) {
    Canvas* canvas = MakeCanvas();
    RectTransform* rt = MakeImage("Nickname", canvas->transform(), {0, 0}, {200, 40});
    RectTransform* label = MakeRect("Text", rt, {0, 0}, {200, 40});
    RectTransform* hint = MakeRect("Placeholder", rt, {0, 0}, {200, 40});
    auto* field = rt->gameObject()->AddComponent<InputField>();
    field->textComponent = label->gameObject()->AddComponent<Text>();
    field->placeholder = hint->gameObject()->AddComponent<Text>();
    field->characterLimit = 4;
    std::vector<std::string> changes, ends;
    field->onValueChanged.AddListener([&changes](std::string t) { changes.push_back(t); });
    field->onEndEdit.AddListener([&ends](std::string t) { ends.push_back(t); });

    field->AppendText("ignored");
    EXPECT_EQ(field->GetText(), "") << "typing needs focus";
    EventSystem::current()->Tap({360, 640});
    EXPECT_TRUE(field->isFocused());
    field->AppendText("Zoë");
    // Three characters are in, so just one more fits under the limit of 4. Counted in UTF-8 bytes,
    // "Zoë" would already fill it.
    field->AppendText("ёжик");
    EXPECT_EQ(field->GetText(), "Zoëё");
    EXPECT_EQ(field->textComponent->text, "Zoëё");
    EXPECT_FALSE(field->placeholder->enabled());
    field->DeactivateInputField();
    field->SetText("");
    EXPECT_TRUE(field->placeholder->enabled());
    // The typing refused for lack of focus raises no change, while clearing by SetText does.
    EXPECT_EQ(changes, (std::vector<std::string>{"Zoë", "Zoëё", ""}));
    EXPECT_EQ(ends, (std::vector<std::string>{"Zoëё"}));
}

}  // namespace
