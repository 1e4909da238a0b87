/*
 * Exercises an index lookup over a list's rows that extends the list from a registered template
 * when the index is past its end. The fixture builds a two-row hierarchy and a "Row" builder. The
 * tests then pass in a cache vector, which the first call fills from the hierarchy and later calls
 * reuse and extend. Row identity, the cache size and the holder's child count together show
 * whether a row was found or built.
 */
#include "data/helpers/ExtensionsComponent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Template.h"

using Kestrova::Helpers::Extensions::ExtensionsComponent;

namespace {

class Row : public engine::Component {
  public:
    // Stays 0 on the rows SetUp makes by hand and becomes 1 on those made by the builder, so a
    // test can tell where a row came from.
    int fromTemplate = 0;
};

// A list with two rows (the second hidden) inside a holder, and the row template the game ships.
class GetChildOrCloneTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Debug::MarkMainThread();
        engine::Templates::RegisterBuilder("Row", [](engine::Transform* parent) {
            engine::GameObject* row = engine::GameObject::Create("Row", parent);
            row->AddComponent<Row>()->fromTemplate = 1;
            return row;
        });
        list = engine::GameObject::Create("List");
        // The rows sit one level below the list, so the lookup has to search deeper than direct
        // children and put new rows under the holder, not the list.
        holder = engine::GameObject::Create("Holder", list->transform());
        first = engine::GameObject::Create("Row(1)", holder->transform())->AddComponent<Row>();
        engine::GameObject* hidden = engine::GameObject::Create("Row(2)", holder->transform());
        second = hidden->AddComponent<Row>();
        hidden->SetActive(false);
    }
    engine::GameObject* list = nullptr;
    engine::GameObject* holder = nullptr;
    Row* first = nullptr;
    Row* second = nullptr;
};

}  // namespace

TEST_F(GetChildOrCloneTest, ExistingRowsAreReusedAndMissingOnesCopied) {
    std::vector<Row*> cache;
    // An index of -1 yields no row, yet the call still fills the cache.
    EXPECT_EQ(ExtensionsComponent::GetChildOrClone(*list->transform(), -1, cache), nullptr);
    ASSERT_EQ(cache.size(), 2u) << "the hidden row is cached too";
    EXPECT_EQ(ExtensionsComponent::GetChildOrClone(*list->transform(), 0, cache), first);
    EXPECT_EQ(ExtensionsComponent::GetChildOrClone(*list->transform(), 1, cache), second);

    // With indexes 0 and 1 cached, asking for index 4 has to build 2, 3 and 4, and returns the
    // last.
    Row* fifth = ExtensionsComponent::GetChildOrClone(*list->transform(), 4, cache);
    ASSERT_NE(fifth, nullptr);
    ASSERT_EQ(cache.size(), 5u) << "three copies were added";
    EXPECT_EQ(cache[4], fifth);
    for (std::size_t i = 2; i < cache.size(); ++i) {
        EXPECT_EQ(cache[i]->fromTemplate, 1);
        EXPECT_EQ(cache[i]->transform()->parent(), holder->transform()) << "under the first row's parent";
    }
    EXPECT_EQ(holder->transform()->childCount(), 5);
    EXPECT_EQ(ExtensionsComponent::GetChildOrClone(*list->transform(), 3, cache), cache[3]);
    EXPECT_EQ(holder->transform()->childCount(), 5) << "nothing more is built for an index already there";
}

TEST_F(GetChildOrCloneTest, EmptyListsAndMissingTemplatesGiveNothing) {
    std::vector<Row*> none;
    engine::GameObject* empty = engine::GameObject::Create("Empty");
    EXPECT_EQ(ExtensionsComponent::GetChildOrClone(*empty->transform(), 0, none), nullptr);
    EXPECT_TRUE(none.empty());

    std::vector<Row*> cache;
    // Index 2 is the first one that needs a copy. With no such template the call gives null and
    // leaves both the cache and the hierarchy at two rows.
    EXPECT_EQ(ExtensionsComponent::GetChildOrClone(*list->transform(), 2, cache, "NoSuchTemplate"), nullptr);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(holder->transform()->childCount(), 2);
}
