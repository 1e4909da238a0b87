/*
 * Checks the face lookup by id and by list position, where a miss gives an empty optional.
 */
#include "data/catalogues/FemaleFaceSettings.h"

#include <gtest/gtest.h>

#include "data/SaveTestEnvironment.h"

using FemaleFaceSettingsTest = SaveTestEnvironment;

TEST_F(FemaleFaceSettingsTest, FacesByIdAndByPosition) {
    auto* faces = Data::FemaleFaceSettings::Instance();
    ASSERT_NE(faces, nullptr);
    ASSERT_GE(faces->FacePair.size(), 2u);
    // Uses the second entry, so a lookup that just returned the first would show.
    EXPECT_EQ(faces->GetFaceTexture(faces->FacePair[1].id), faces->FacePair[1].faceTexture);
    EXPECT_FALSE(faces->GetFaceTexture(-77).has_value());
    EXPECT_EQ(faces->GetFaceTextureByLevel(0), faces->FacePair[0].faceTexture);
    EXPECT_FALSE(faces->GetFaceTextureByLevel(-1).has_value());
    // The size is the first position past the end.
    EXPECT_FALSE(faces->GetFaceTextureByLevel(static_cast<int>(faces->FacePair.size())).has_value());
}
