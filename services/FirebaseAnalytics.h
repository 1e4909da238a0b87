#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "core/InternetConnection.h"
#include "data/save/SaveDataEnums.h"
#include "engine/Event.h"
#include "sdk/Scripts/IKestrova.h"
#include "services/AdsPlacement.h"

// Declares the vocabulary of the game's analytics events and the static entry points that report
// them. Game code calls the Send method for its situation with scoped enums and amounts; the enums
// have ToString overloads for their text, and LogEvent takes the finished event by name. The
// dictionary, the EventLogged event and the notification key provider are static inline members,
// so the whole process shares one of each and no instance is needed. As the dictionary is shared,
// one event has to be built and sent before the next is begun.
enum class FirebaseStatus { None = 0, Update = 1, Cache = 2 };

namespace Data {
enum class AdsType { None = 0, Interstitial = 1, Rewarded = 2, Banner = 3 };
enum class AdsState { None = 0, Shown = 1, Finished = 2, Skipped = 3 };
enum class ImprovementType { None = 0, Equipment = 1, Lifestyle = 2, Improvements = 3 };
enum class NewPrestigePopupState { None = 0, Shown = 1, Accepted = 2, Declined = 3 };
enum class StreamEventState { None = 0, Start = 1, End = 2 };
enum class StreamEventStartType { None = 0, Free = 1, RV = 2, Bitz = 3 };
enum class PopupRewardType { None = 0, Get = 1, Closed = 2 };
// Used by the conference offer, question reward, donation, subscriber, sponsor and pack offer
// builders, so a changed value or name here reaches the events of all six.
enum class OfferType { None = 0, Shown = 1, Accepted = 2, Declined = 3 };
enum class OfferRewardType { None = 0, Shown = 1, Get = 2, Closed = 3 };
enum class BonusType { None = 0, Free = 1, Ads = 2 };
enum class QuestionPopupState { None = 0, Shown = 1, Right = 2, Correct = 3 };
enum class SpinRefillType { None = 0, Bitz = 1, Ads = 2 };
// Closed and Declined are separate outcomes here, so Declined is 4 while OfferType has it at 3; a
// cast from OfferType would turn a declined offer into a closed one.
enum class BeginnerPackStatus { None = 0, Shown = 1, Accepted = 2, Closed = 3, Declined = 4 };
// Has no None: a value-initialised variable already reads as Shown.
enum class NoInternetPopupState { Shown = 0, Closed = 1 };

// The result is a view that owns no text, so it must point to storage that outlives the call, such
// as a string literal; a view of a local string would dangle.
std::string_view ToString(AdsType v);
std::string_view ToString(AdsState v);
std::string_view ToString(ImprovementType v);
std::string_view ToString(NewPrestigePopupState v);
std::string_view ToString(StreamEventState v);
std::string_view ToString(StreamEventStartType v);
std::string_view ToString(PopupRewardType v);
std::string_view ToString(OfferType v);
std::string_view ToString(OfferRewardType v);
std::string_view ToString(BonusType v);
std::string_view ToString(QuestionPopupState v);
std::string_view ToString(SpinRefillType v);
std::string_view ToString(BeginnerPackStatus v);
std::string_view ToString(NoInternetPopupState v);
// The game's own kinds, named as the analytics report them ("Equipment_Mouse", "Wardrobe_Body_7").
std::string_view ToString(EquipmentType v);
std::string_view ToString(VisualType v);
std::string_view ToString(ImprovementsType v);
}  // namespace Data

// Global like FirebaseStatus itself; argument-dependent lookup finds this pair from inside
// namespace Data too, where the overloads above would otherwise hide them.
std::string_view ToString(InternetStatus v);
std::string_view ToString(FirebaseStatus v);

// The game's Firebase events, one builder per situation. Each fills the one shared parameter dictionary
// (emptied before and after), and sends it to the Firebase network; enumerations go as their names.
class FirebaseAnalytics {
  public:
    using Parameter = std::variant<int64_t, double, std::string>;
    using Parameters = std::vector<std::pair<std::string, Parameter>>;

    // Raised with every event sent, with its parameters in order (tests and the desktop log listen).
    static inline engine::Event<const std::string&, const Parameters&> EventLogged;
    static inline Kestrova::AnalyticsDictionary dict = Kestrova::AnalyticsDictionary::object();

    // Assigns a fresh object instead of removing known keys, so a parameter one event set, such as
    // a price, cannot travel with the next event that doesn't set it.
    static void ClearDictionary() { dict = Kestrova::AnalyticsDictionary::object(); }
    // The properties come by reference: when dict itself is passed, it must not be cleared until
    // the call is done with it.
    static void LogEvent(const std::string& eventName, const Kestrova::AnalyticsDictionary& properties,
                         bool sendVellitune);
    // The same, for an event written as its parameters in order (Firebase only).
    static void LogEvent(const std::string& eventName, const Parameters& parameters);

    static void SendShowAdsEvent(Data::AdsType type, Data::AdsPlacementFirebase placement,
                                 Data::AdsState state);
    static void SendNewEquipmentEvent(const std::string& id, Data::ImprovementType type,
                                      int improvementLevel);
    static void SendGameStartEvent();
    // The amounts are doubles, which hold whole numbers exactly up to 2^53 (about 9.0e15); a
    // larger balance is reported rounded.
    static void SendLevelUpEvent(double softCurrencyGet, double hardCurrencyGet, int rewardMultiply);
    static void SendNewRankEvent(double softCurrencyGet, double hardCurrencyGet, int rewardMultiply);
    static void SendNewPrestigeEvent(Data::NewPrestigePopupState state);
    static void SendStoreClothesBuyEvent(const std::string& id);
    static void SendWardrobeBuyEvent(const std::string& id, double price);
    static void SendStreamEvent(Data::StreamEventState state, Data::StreamEventStartType type);
    static void SendChatGameEvent(Data::PopupRewardType state, double softCurrencyGet);
    static void SendConferenceOfferEvent(Data::OfferType state);
    static void SendConferenceOfferRewardEvent(Data::OfferRewardType state, double softCurrencyGet,
                                               Data::BonusType bonusType);
    static void SendQuestionPopupStateEvent(Data::QuestionPopupState state);
    static void SendQuestionRewardEvent(Data::OfferType state, double softCurrencyGet, int rewardMultiply);
    static void SendNewDonateEvent(Data::OfferType state, double softCurrencyGet, int rewardMultiply);
    static void SendNewSubscriberEvent(Data::OfferType state, double softCurrencyGet, int rewardMultiply);
    static void SendNewSponsorEvent(Data::OfferType state, double softCurrencyGet, int rewardMultiply);
    static void SendMoneyBoxEvent(double softCurrencyGet, Data::BonusType type);
    static void SendBuyCashEvent(const std::string& id, double bitzPrice);
    static void SendBuyBitzEvent(const std::string& id, double bitz);
    static void SendRouletteBalanceRefill(Data::SpinRefillType type, double spinCount);
    static void SendInternetChanged(InternetStatus status);
    static void SendFirebaseOK(FirebaseStatus status, InternetStatus connection);
    static void SendBeginnerPackOffer(Data::BeginnerPackStatus status);
    static void SendConnectionFailedPopup(Data::NoInternetPopupState state);
    static void SendPacksOfferEvent(Data::OfferType state, const std::string& id);

    // The key of the notification that opened the game; set by the notifications when they start.
    static inline std::function<std::string()> notificationKeyProvider;

  private:
    // Takes the same three values as the question, donation, subscriber and sponsor builders, plus
    // the event name. The name must not be null, since LogEvent wants a std::string and building
    // one from a null pointer is undefined.
    static void SendOfferReward(const char* eventName, Data::OfferType state, double softCurrencyGet,
                                int rewardMultiply);
};
