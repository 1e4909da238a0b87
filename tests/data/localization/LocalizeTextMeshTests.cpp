/*
 * Checks that LocalizeTextMesh writes the translated text, with its letter case applied, into the
 * TextMesh of the same object, follows the language while active and catches up on activation.
 */
#include "data/localization/LocalizeTextMesh.h"

#include <gtest/gtest.h>

#include "data/LocalizationTestAssets.h"
#include "data/localization/Localizator.h"
#include "engine/GameObject.h"

using Kestrova::Localization::Localizator;
using Kestrova::Localization::LocalizeTextMesh;
using CaseType = Kestrova::Localization::LocalizeTextBase::CaseType;

TEST(LocalizeTextMesh, DrivesTheTextMeshOfItsObject) {
    LocalizationAssets assets;
    assets.Write("Localization/general.localization.tsv", "key\tEnglish\tRussian\ntap\tTap!\tЖми!\n");
    engine::GameObject* go = engine::GameObject::Create("Floating");
    // Activation writes the first text, so the mesh, the key and the letter case all have to be in
    // place before it.
    go->SetActive(false);
    auto* mesh = go->AddComponent<engine::TextMesh>();
    auto* localize = go->AddComponent<LocalizeTextMesh>();
    localize->Id = "tap";
    localize->letters = CaseType::UpperCase;
    go->SetActive(true);
    EXPECT_EQ(mesh->text, "TAP!");
    // The letter case is applied to the new language's text as well: "Жми!" becomes "ЖМИ!".
    Localizator::LocalizatorSetRussian();
    EXPECT_EQ(mesh->text, "ЖМИ!");
    go->SetActive(false);
    Localizator::LocalizatorSetEnglish();
    EXPECT_EQ(mesh->text, "ЖМИ!");  // an inactive text waits until it is shown again
    go->SetActive(true);
    EXPECT_EQ(mesh->text, "TAP!");
}
