/*
 * Builds a three-level chain, Root, Panel and Ok, with an Image on the deepest object. It then
 * checks depth counting up through the parents and typed lookup down by name or path. Both helpers
 * accept a null transform.
 */
#include "data/helpers/ExtensionsTransform.h"

#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using Kestrova::Helpers::Extensions::ExtensionsTransform;

TEST(ExtensionsTransform, NestingDepthAndFindByNameOrPath) {
    engine::GameObject* root = engine::GameObject::Create<engine::ui::RectTransform>("Root");
    engine::GameObject* panel =
        engine::GameObject::Create<engine::ui::RectTransform>("Panel", root->transform());
    engine::GameObject* ok = engine::GameObject::Create<engine::ui::RectTransform>("Ok", panel->transform());
    engine::ui::Image* okImage = ok->AddComponent<engine::ui::Image>();

    // Depth is the number of ancestors, so a root is 0. Null also gives 0 and can't be told apart
    // from a root by this value.
    EXPECT_EQ(ExtensionsTransform::GetNestingDepth(root->transform()), 0);
    EXPECT_EQ(ExtensionsTransform::GetNestingDepth(panel->transform()), 1);
    EXPECT_EQ(ExtensionsTransform::GetNestingDepth(ok->transform()), 2);
    EXPECT_EQ(ExtensionsTransform::GetNestingDepth(nullptr), 0);

    // The path is relative to the transform passed in and leaves out its own name: "Panel/Ok" from
    // the root, "Ok" from the panel.
    EXPECT_EQ(ExtensionsTransform::Find<engine::ui::Image>(root->transform(), "Panel/Ok"), okImage);
    EXPECT_EQ(ExtensionsTransform::Find<engine::ui::Image>(panel->transform(), "Ok"), okImage);
    EXPECT_EQ(ExtensionsTransform::Find<engine::ui::Image>(root->transform(), "Panel"), nullptr)
        << "no such component";
    EXPECT_EQ(ExtensionsTransform::Find<engine::ui::Image>(root->transform(), "Missing"), nullptr);
    EXPECT_EQ(ExtensionsTransform::Find<engine::ui::Image>(nullptr, "Ok"), nullptr);
}
