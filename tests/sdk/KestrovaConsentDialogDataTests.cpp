/*
 * Checks the consent record at its three entrances: built from the native SDK's integer answer,
 * filled by hand and written to JSON, and read back from stored text. Reading yields an empty
 * result for damaged text, while an incomplete but valid object is accepted with defaults.
 */
#include "sdk/GDPR/KestrovaConsentDialogData.h"

#include <gtest/gtest.h>

using Kestrova::AskState;
using Kestrova::KestrovaConsentDialogData;

TEST(KestrovaConsentDialogData, NativeAnswerDecidesTheStartingRecord) {
    struct Case {
        int native;
        AskState state;
        bool personalized;
    };
    // Zero and below count as no answer, 1 as consent, and the other positive values as an answer
    // without consent, so an unexpected 7 does not turn into permission.
    const Case cases[] = {{-1, AskState::Unknown, false},
                          {0, AskState::Unknown, false},
                          {1, AskState::PersonalizationAnswered, true},
                          {2, AskState::PersonalizationAnswered, false},
                          {7, AskState::PersonalizationAnswered, false}};
    for (const Case& c : cases) {
        const KestrovaConsentDialogData d(c.native);
        EXPECT_EQ(d.AskState, c.state) << c.native;
        EXPECT_EQ(d.ShowPersonalized, c.personalized) << c.native;
        EXPECT_TRUE(d.UnderLaw);
        EXPECT_EQ(d.Country, "");
    }
}

TEST(KestrovaConsentDialogData, StoresTheFiveMembersInFieldOrderAndReadsThemBack) {
    KestrovaConsentDialogData d;
    d.AskState = AskState::PolicyAccepted;
    d.ShowPersonalized = true;
    d.UnderLaw = false;
    d.UserAge = 17;
    d.Country = "DE";
    // The text is compared exactly, so member order matters, and the enum is written as its
    // number: PolicyAccepted becomes 1.
    EXPECT_EQ(d.ToJson(),
              R"({"AskState":1,"ShowPersonalized":true,"UnderLaw":false,"UserAge":17,"Country":"DE"})");
    const auto back = KestrovaConsentDialogData::FromJson(d.ToJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->AskState, AskState::PolicyAccepted);
    EXPECT_TRUE(back->ShowPersonalized);
    EXPECT_FALSE(back->UnderLaw);
    EXPECT_EQ(back->UserAge, 17);
    EXPECT_EQ(back->Country, "DE");
}

TEST(KestrovaConsentDialogData, DamagedStoredTextIsRejected) {
    // Covers text that is not a complete object, members of the wrong type and an enum value out
    // of range. The string "2" is refused although the number 2 is accepted below.
    const char* bad[] = {"",
                         "null",
                         "[]",
                         "{\"AskState\":",
                         R"({"AskState":"2"})",
                         R"({"AskState":9})",
                         R"({"ShowPersonalized":1})",
                         R"({"Country":5})"};
    for (const char* text : bad) EXPECT_FALSE(KestrovaConsentDialogData::FromJson(text)) << text;
    // Members left out keep their defaults.
    const auto partial = KestrovaConsentDialogData::FromJson(R"({"AskState":2,"ShowPersonalized":true})");
    ASSERT_TRUE(partial);
    EXPECT_TRUE(partial->UnderLaw);
    EXPECT_EQ(partial->Country, "");
}
