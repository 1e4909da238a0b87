/*
 * Calls the event builders of FirebaseAnalytics and checks the name, the key order and the values
 * of what they log. The fixture listens to EventLogged and keeps a copy of each event, so a test
 * can send several and look at them by index afterwards.
 */
#include "services/FirebaseAnalytics.h"

#include <gtest/gtest.h>

#include "engine/Preferences.h"

namespace {

// The keys are kept apart from the parameters so that a whole event can be compared in one line,
// order included.
struct Sent {
    std::string name;
    std::vector<std::string> keys;
    FirebaseAnalytics::Parameters parameters;
};

class FirebaseBuilders : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Preferences::DeleteAll();
        // The token is kept so that TearDown removes just this handler, which captures the fixture
        // and must not outlive it.
        token = FirebaseAnalytics::EventLogged.Add(
            [this](const std::string& name, const FirebaseAnalytics::Parameters& p) {
                // Copies the parameters, since the handler gets them only by reference for the
                // length of the call.
                Sent s{name, {}, p};
                for (const auto& [key, value] : p) s.keys.push_back(key);
                sent.push_back(s);
            });
    }
    void TearDown() override { FirebaseAnalytics::EventLogged.Remove(token); }
    std::vector<Sent> sent;
    engine::Event<const std::string&, const FirebaseAnalytics::Parameters&>::Token token = 0;
};

}  // namespace

// The same builder sends a different set by state: a shown donate offer carries State and
// CashBalance, an accepted one also K and Cash in front. The conference offer adds Cash and Type
// only for Get.
TEST_F(FirebaseBuilders, ConditionalParametersAppearOnlyForTheirStates) {
    using K = std::vector<std::string>;
    FirebaseAnalytics::SendNewDonateEvent(Data::OfferType::Shown, 10.0, 2);
    FirebaseAnalytics::SendNewDonateEvent(Data::OfferType::Accepted, 10.0, 2);
    FirebaseAnalytics::SendConferenceOfferRewardEvent(Data::OfferRewardType::Get, 5.0, Data::BonusType::Ads);
    FirebaseAnalytics::SendConferenceOfferRewardEvent(Data::OfferRewardType::Shown, 5.0,
                                                      Data::BonusType::Ads);
    FirebaseAnalytics::SendFirebaseOK(FirebaseStatus::Cache, InternetStatus::Off);
    FirebaseAnalytics::SendPacksOfferEvent(Data::OfferType::Declined, "pack_1");
    // Guards the indexes below; one builder that logged nothing would shift or overrun them.
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[0].keys, (K{"State", "CashBalance"}));
    EXPECT_EQ(sent[1].keys, (K{"K", "Cash", "State", "CashBalance"}));
    EXPECT_EQ(sent[2].keys, (K{"State", "Cash", "Type", "CashBalance"}));
    EXPECT_EQ(sent[3].keys, (K{"State", "CashBalance"}));
    EXPECT_EQ(sent[4].keys, (K{"Status", "Connection", "Notification"}));
    EXPECT_EQ(std::get<std::string>(sent[4].parameters[2].second), "");
    EXPECT_EQ(sent[5].name, "Packs_Offer");
    EXPECT_EQ(std::get<std::string>(sent[5].parameters[2].second), "");
}

// The second event must hold only ID and Price, with nothing left from the ad event before it, and
// the shared dict must be empty after both.
TEST_F(FirebaseBuilders, EnumerationsGoByNameAndTwoBuildersNeverShareParameters) {
    FirebaseAnalytics::SendShowAdsEvent(Data::AdsType::Rewarded, Data::AdsPlacementFirebase::ShopBitz,
                                        Data::AdsState::Skipped);
    FirebaseAnalytics::SendWardrobeBuyEvent("hair_3", 40.0);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(std::get<std::string>(sent[0].parameters[0].second), "Rewarded");
    EXPECT_EQ(std::get<std::string>(sent[0].parameters[1].second), "ShopBitz");
    EXPECT_EQ(std::get<std::string>(sent[0].parameters[2].second), "Skipped");
    EXPECT_EQ(sent[1].keys, (std::vector<std::string>{"ID", "Price"}));
    EXPECT_TRUE(FirebaseAnalytics::dict.empty());
}
