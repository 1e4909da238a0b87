/*
 * Builds the game's Firebase events and hands them to the Kestrova plug-in. An event method
 * empties the shared dictionary, fills it with its arguments, enum names and values read from the
 * save, then calls Send, which passes that dictionary to LogEvent. LogEvent forwards it, tells the
 * EventLogged listeners and empties it again. As the dictionary is shared, one event has to be
 * built and sent before the next is begun. The ToString tables supply texts that go out with the
 * events, so their spelling is part of the data.
 */
#include "services/FirebaseAnalytics.h"

#include <array>
#include <exception>

#include "data/config/Constants.h"
#include "data/config/Keys.h"
#include "data/config/MyTimer.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/config/RemoteConfig.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Debug.h"
#include "sdk/Scripts/KestrovaLocator.h"

namespace Data {
namespace {
// Looks an enum value up by position, so a table must follow the numeric order of its enum. Values
// below zero or past the end give "None". N is written by hand: with fewer texts than N, the
// remaining entries would be empty views. The result outlives the temporary array because it
// points at a string literal.
template <std::size_t N>
std::string_view Name(const std::array<std::string_view, N>& names, int value) {
    return value >= 0 && static_cast<std::size_t>(value) < N ? names[static_cast<std::size_t>(value)]
                                                             : "None";
}
}  // namespace
std::string_view ToString(AdsType v) {
    return Name<4>({"None", "Interstitial", "Rewarded", "Banner"}, static_cast<int>(v));
}
std::string_view ToString(AdsState v) {
    return Name<4>({"None", "Shown", "Finished", "Skipped"}, static_cast<int>(v));
}
std::string_view ToString(ImprovementType v) {
    return Name<4>({"None", "Equipment", "Lifestyle", "Improvements"}, static_cast<int>(v));
}
std::string_view ToString(NewPrestigePopupState v) {
    return Name<4>({"None", "Shown", "Accepted", "Declined"}, static_cast<int>(v));
}
std::string_view ToString(StreamEventState v) {
    return Name<3>({"None", "Start", "End"}, static_cast<int>(v));
}
std::string_view ToString(StreamEventStartType v) {
    return Name<4>({"None", "Free", "RV", "Bitz"}, static_cast<int>(v));
}
std::string_view ToString(PopupRewardType v) {
    return Name<3>({"None", "Get", "Closed"}, static_cast<int>(v));
}
std::string_view ToString(OfferType v) {
    return Name<4>({"None", "Shown", "Accepted", "Declined"}, static_cast<int>(v));
}
std::string_view ToString(OfferRewardType v) {
    return Name<4>({"None", "Shown", "Get", "Closed"}, static_cast<int>(v));
}
std::string_view ToString(BonusType v) {
    return Name<3>({"None", "Free", "Ads"}, static_cast<int>(v));
}
std::string_view ToString(QuestionPopupState v) {
    return Name<4>({"None", "Shown", "Right", "Correct"}, static_cast<int>(v));
}
std::string_view ToString(SpinRefillType v) {
    return Name<3>({"None", "Bitz", "Ads"}, static_cast<int>(v));
}
std::string_view ToString(BeginnerPackStatus v) {
    return Name<5>({"None", "Shown", "Accepted", "Closed", "Declined"}, static_cast<int>(v));
}
// The table has no "None" of its own: value 0 is "Shown", and "None" comes back only for a value
// out of range.
std::string_view ToString(NoInternetPopupState v) {
    return Name<2>({"Shown", "Closed"}, static_cast<int>(v));
}
std::string_view ToString(EquipmentType v) {
    return Name<EquipmentTypeCount>(
        {"Mouse", "Headphone", "KeyBoard", "Chair", "Microphone", "Router", "Monitor", "Computer"},
        static_cast<int>(v));
}
std::string_view ToString(VisualType v) {
    return Name<VisualTypeCount>({"Body", "Hair", "Face", "Glass", "Neck", "Hands", "Pants", "Shoes"},
                                 static_cast<int>(v));
}
// These spellings end up in event ids: value 2 goes out as "Improvement_Dendy". A name inserted
// out of step with the enum would shift every name after it.
std::string_view ToString(ImprovementsType v) {
    return Name<ImprovementsTypeCount>(
        {"Poster", "Grib",  "Dendy",    "Cartridges",  "Posters_3_1", "Toys_3_1",    "Sega",
         "Guitar", "Cup_1", "Lighters", "Posters_3_2", "Toys_3_2",    "PlayStation", "Guitar_2",
         "Cup_2",  "Lamp",  "Cactus",   "Blaster",     "Swords",      "GreenScreen", "Shlem",
         "Clock",  "Kover", "Cells",    "Toys",        "OnAir",       "RogataiaToy", "Disc",
         "Skate",  "Cup_3", "Katana",   "Poster17",    "Poster18",    "Poster19",    "Poster20"},
        static_cast<int>(v));
}
}  // namespace Data

// Chosen by case and not by position, so the numeric order of the enum does not matter here.
std::string_view ToString(InternetStatus v) {
    switch (v) {
        case InternetStatus::On:
            return "On";
        case InternetStatus::Off:
            return "Off";
        default:
            return "None";
    }
}
std::string_view ToString(FirebaseStatus v) {
    switch (v) {
        case FirebaseStatus::Update:
            return "Update";
        case FirebaseStatus::Cache:
            return "Cache";
        default:
            return "None";
    }
}

namespace {
using Kestrova::AnalyticsDictionary;

// This and the three getters below read the save at the moment of the call. Without a wrapper they
// give 0, which an event does not tell apart from a real zero.
double Soft() {
    auto* r = PlayerData::ResourcesWrapper();
    return r ? r->SoftCurrency() : 0.0;
}
double Hard() {
    auto* r = PlayerData::ResourcesWrapper();
    return r ? r->HardCurrency() : 0.0;
}
double Spins() {
    auto* r = PlayerData::ResourcesWrapper();
    return r ? r->SpinCurrency() : 0.0;
}
int Level() {
    auto* p = PlayerData::ProgressWrapper();
    return p ? p->Level() : 0;
}
// The unqualified call finds ToString in the namespace of the enum itself, so one template serves
// the Data enums and the global status enums.
template <typename E>
std::string Text(E value) {
    return std::string(ToString(value));
}
// Sends what the builder put in the shared dictionary.
void Send(const std::string& name) {
    FirebaseAnalytics::LogEvent(name, FirebaseAnalytics::dict, false);
}
}  // namespace

void FirebaseAnalytics::LogEvent(const std::string& eventName, const AnalyticsDictionary& properties,
                                 bool sendVellitune) {
    engine::Debug::Log("FirebaseAnalytics Send event: " + eventName);
    Kestrova::IKestrova* sdk = Kestrova::KestrovaLocator::getPlugin();
    sdk->SendEvent(eventName, properties, Kestrova::AnalyticsNetwork::Firebase);
    // Send passes false, so the events built below reach the Firebase network alone; this second
    // copy is for callers that ask for it.
    if (sendVellitune) sdk->SendEvent(eventName, properties, Kestrova::AnalyticsNetwork::Vellitune);
    // The typed list is built only when someone listens.
    if (!EventLogged.Empty()) {
        Parameters parameters;
        for (const auto& [key, value] : properties.items()) {
            // Integers are tested first because is_number holds for them too and would turn them
            // into doubles. A value that is neither number nor string goes out as its JSON text,
            // so a boolean becomes "true" or "false".
            if (value.is_number_integer()) {
                parameters.emplace_back(key, value.get<int64_t>());
            } else if (value.is_number()) {
                parameters.emplace_back(key, value.get<double>());
            } else {
                parameters.emplace_back(key, value.is_string() ? value.get<std::string>() : value.dump());
            }
        }
        EventLogged.Invoke(eventName, parameters);
    }
    // This must stay last. When the call comes through Send, properties is the shared dictionary
    // itself and not a copy, so emptying it earlier would leave the listeners without parameters.
    ClearDictionary();
}

// Turns a typed list into a dictionary for the main overload. A key listed twice keeps its last
// value. The shared dictionary is emptied at the end here too, so a call in the middle of building
// another event would lose that event's entries.
void FirebaseAnalytics::LogEvent(const std::string& eventName, const Parameters& parameters) {
    AnalyticsDictionary properties = AnalyticsDictionary::object();
    for (const auto& [key, value] : parameters)
        std::visit([&properties, &key](const auto& v) { properties[key] = v; }, value);
    LogEvent(eventName, properties, false);
}

void FirebaseAnalytics::SendShowAdsEvent(Data::AdsType type, Data::AdsPlacementFirebase placement,
                                         Data::AdsState state) {
    ClearDictionary();
    dict["Type"] = Text(type);
    dict["Placement"] = Text(placement);
    dict["State"] = Text(state);
    Send("Ads_Shown");
}

void FirebaseAnalytics::SendNewEquipmentEvent(const std::string& id, Data::ImprovementType type,
                                              int improvementLevel) {
    ClearDictionary();
    dict["ID"] = id;
    dict["Type"] = Text(type);
    dict["Level"] = improvementLevel;
    Send("Equipment_Up");
}

void FirebaseAnalytics::SendGameStartEvent() {
    ClearDictionary();
    dict["Difficulty"] = RemoteConfig::RemoteConfig::GetFloatValue("difficulty", 1.0f);
    Send("Game_Start");
}

// The id is the level in the save and not an argument. The balances are read here as well, so they
// include the reward only if the caller has paid it out before this call.
void FirebaseAnalytics::SendLevelUpEvent(double softCurrencyGet, double hardCurrencyGet, int rewardMultiply) {
    ClearDictionary();
    dict["ID"] = Level();
    dict["K"] = rewardMultiply;
    dict["Cash"] = softCurrencyGet;
    dict["Bitz"] = hardCurrencyGet;
    dict["CashBalance"] = Soft();
    dict["BitzBalance"] = Hard();
    Send("Level_Up");
}

// Carries the same amounts and balances as the level-up event, but no id.
void FirebaseAnalytics::SendNewRankEvent(double softCurrencyGet, double hardCurrencyGet, int rewardMultiply) {
    ClearDictionary();
    dict["K"] = rewardMultiply;
    dict["Cash"] = softCurrencyGet;
    dict["Bitz"] = hardCurrencyGet;
    dict["CashBalance"] = Soft();
    dict["BitzBalance"] = Hard();
    Send("Rank_New");
}

// Level and cash are read now, so for an accepted restart they describe the old run only if the
// call comes before the progress is reset.
void FirebaseAnalytics::SendNewPrestigeEvent(Data::NewPrestigePopupState state) {
    ClearDictionary();
    dict["State"] = Text(state);
    dict["Level"] = Level();
    dict["CashBalance"] = Soft();
    Send("Restart_Progress");
}

// The balance includes the purchase only if the caller has charged it first; the same holds for
// the other purchase events that send one.
void FirebaseAnalytics::SendStoreClothesBuyEvent(const std::string& id) {
    ClearDictionary();
    dict["ID"] = id;
    dict["BitzBalance"] = Hard();
    Send("Clothes_Shop_Buy");
}

void FirebaseAnalytics::SendWardrobeBuyEvent(const std::string& id, double price) {
    ClearDictionary();
    dict["ID"] = id;
    dict["Price"] = price;
    Send("Wardrobe_Buy");
}

void FirebaseAnalytics::SendStreamEvent(Data::StreamEventState state, Data::StreamEventStartType type) {
    ClearDictionary();
    dict["State"] = Text(state);
    // The factor follows the timer stored under EventInProgressKey: 2 while it exists, otherwise
    // 1. A call made before the timer is set or after it is removed therefore sends 1.
    dict["K"] = MyTimer::HasCustomeTimer(Keys::EventInProgressKey) ? 2 : 1;
    dict["Type"] = Text(type);
    // Taken from Constants and not from the running timer.
    dict["Time"] = Data::Constants::eventInProgressTime();
    dict["CashBalance"] = Soft();
    Send("Co_Stream");
}

// Cash is sent whatever the state, so a closed popup still carries the amount passed in.
void FirebaseAnalytics::SendChatGameEvent(Data::PopupRewardType state, double softCurrencyGet) {
    ClearDictionary();
    dict["State"] = Text(state);
    dict["Cash"] = softCurrencyGet;
    dict["CashBalance"] = Soft();
    Send("Reply_Chat");
}

void FirebaseAnalytics::SendConferenceOfferEvent(Data::OfferType state) {
    ClearDictionary();
    dict["State"] = Text(state);
    Send("Conf_Offer");
}

void FirebaseAnalytics::SendConferenceOfferRewardEvent(Data::OfferRewardType state, double softCurrencyGet,
                                                       Data::BonusType bonusType) {
    ClearDictionary();
    dict["State"] = Text(state);
    // Amount and bonus type go out only with an outcome. For Shown both arguments are ignored and
    // the event holds just State and CashBalance.
    if (state == Data::OfferRewardType::Get || state == Data::OfferRewardType::Closed) {
        dict["Cash"] = softCurrencyGet;
        dict["Type"] = Text(bonusType);
    }
    dict["CashBalance"] = Soft();
    Send("Conf_Reward");
}

void FirebaseAnalytics::SendQuestionPopupStateEvent(Data::QuestionPopupState state) {
    ClearDictionary();
    dict["State"] = Text(state);
    Send("Sub_Question");
}

// Common body of the four offer events below, which differ only in name. Nothing is multiplied
// here: Accepted with 300 cash and a factor of 2 sends Cash 300 and K 2. Shown sends State and
// CashBalance alone.
void FirebaseAnalytics::SendOfferReward(const char* eventName, Data::OfferType state, double softCurrencyGet,
                                        int rewardMultiply) {
    ClearDictionary();
    if (state == Data::OfferType::Accepted || state == Data::OfferType::Declined) {
        dict["K"] = rewardMultiply;
        dict["Cash"] = softCurrencyGet;
    }
    dict["State"] = Text(state);
    dict["CashBalance"] = Soft();
    Send(eventName);
}

void FirebaseAnalytics::SendQuestionRewardEvent(Data::OfferType s, double c, int k) {
    SendOfferReward("Sub_Question_Reward", s, c, k);
}
void FirebaseAnalytics::SendNewDonateEvent(Data::OfferType s, double c, int k) {
    SendOfferReward("Sub_Donation", s, c, k);
}
void FirebaseAnalytics::SendNewSubscriberEvent(Data::OfferType s, double c, int k) {
    SendOfferReward("New_Sub", s, c, k);
}
void FirebaseAnalytics::SendNewSponsorEvent(Data::OfferType s, double c, int k) {
    SendOfferReward("New_Sponsor", s, c, k);
}

void FirebaseAnalytics::SendMoneyBoxEvent(double softCurrencyGet, Data::BonusType type) {
    ClearDictionary();
    dict["Cash"] = softCurrencyGet;
    dict["CashBalance"] = Soft();
    dict["Type"] = Text(type);
    Send("Offline_Reward");
}

void FirebaseAnalytics::SendBuyCashEvent(const std::string& id, double bitzPrice) {
    ClearDictionary();
    dict["ID"] = id;
    dict["BitzPrice"] = bitzPrice;
    dict["BitzBalance"] = Hard();
    Send("Buy_Cash");
}

void FirebaseAnalytics::SendBuyBitzEvent(const std::string& id, double bitz) {
    ClearDictionary();
    dict["ID"] = id;
    dict["Bitz"] = bitz;
    dict["BitzBalance"] = Hard();
    Send("Buy_Bitz");
}

void FirebaseAnalytics::SendRouletteBalanceRefill(Data::SpinRefillType type, double /*spinCount*/) {
    ClearDictionary();
    dict["Type"] = Text(type);
    // The balance comes from the save, so the refill shows in it only if it was booked before this
    // call.
    dict["Roulette_Balance"] = Spins();
    Send("Roulette_Balance_Refill");
}

void FirebaseAnalytics::SendInternetChanged(InternetStatus status) {
    ClearDictionary();
    dict["Status"] = Text(status);
    Send("Internet_Changed");
}

void FirebaseAnalytics::SendFirebaseOK(FirebaseStatus status, InternetStatus connection) {
    ClearDictionary();
    dict["Status"] = Text(status);
    dict["Connection"] = Text(connection);
    // Both statuses are already in the dictionary when the provider runs, so an exception from it
    // costs one entry and not the event. Without a provider the entry is sent as empty text.
    try {
        std::string key = notificationKeyProvider ? notificationKeyProvider() : std::string();
        // The key comes from whatever launched the game: keep it short and printable.
        if (key.size() > 64) key.resize(64);
        for (char& c : key) {
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e) c = '?';
        }
        dict["Notification"] = key;
    } catch (const std::exception&) {
        // Sent without the entry.
    }
    Send("FB_OK");
}

void FirebaseAnalytics::SendBeginnerPackOffer(Data::BeginnerPackStatus status) {
    ClearDictionary();
    dict["Status"] = Text(status);
    dict["Level"] = Level();
    Send("Beginner_Pack_Offer");
}

// The state goes out under the key Status, as in the beginner-pack event, and not under State.
void FirebaseAnalytics::SendConnectionFailedPopup(Data::NoInternetPopupState state) {
    ClearDictionary();
    dict["Status"] = Text(state);
    Send("Connection_Failed_Popup");
}

void FirebaseAnalytics::SendPacksOfferEvent(Data::OfferType state, const std::string& id) {
    ClearDictionary();
    dict["State"] = Text(state);
    dict["ID"] = id;
    std::string eventMode;
    // The Event entry is present in each of these events: it stays empty text when event_mode has
    // no value or holds something other than text. get_if checks the type first, where std::get
    // would throw on a different one.
    if (const auto value = RemoteConfig::RemoteConfig::GetValueObject("event_mode")) {
        if (const auto* text = std::get_if<std::string>(&*value)) eventMode = *text;
    }
    dict["Event"] = eventMode;
    Send("Packs_Offer");
}
