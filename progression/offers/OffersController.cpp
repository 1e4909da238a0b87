/*
 * Picks at most one offer popup per metronome tick and keeps the timers that space offers out.
 * Init parses the remote configuration into screens, types and offers; OnUpdate asks
 * GetAvailableOffer for a candidate, shows it and, if it opened, records it through OnOfferShown.
 * Three intervals apply together: one for all offers, one per type and one per offer, and a stored
 * list of show times adds a daily cap. Closing an offer popup restarts the intervals. Live Offer
 * objects belong to the configuration entries and point back to them, so they last only as long as
 * the configuration.
 */
#include "progression/offers/OffersController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/Metronome.h"
#include "data/config/MyTimer.h"
#include "data/config/RemoteConfig.h"
#include "data/save/PlayerData.h"
#include "engine/Debug.h"
#include "engine/Input.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "progression/offers/BeginnerPackController.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "services/store/StorePacksController.h"
#include "ui/UIController.h"
#include "ui/popups/BasePopup.h"
#include "ui/popups/UIPopupController.h"

namespace Offers {
namespace {

struct TableEntry {
    const char* name;
    PopupType type;
};
// Maps configured names to popups. Being in this list also makes an offer an ad offer, which
// CanBeShown ties to a loaded rewarded video and Show counts in the statistics.
constexpr TableEntry ADOffers[] = {{"NewSub", PopupType::Subscriber},
                                   {"NewDonation", PopupType::Donate},
                                   {"SubQuestion", PopupType::question},
                                   {"ConferenceInvite", PopupType::ConferenceInvitation},
                                   {"NewSponsor", PopupType::NewSponsor}};
// The no-ads offer is not in the built-in list; a remote list may schedule it.
constexpr TableEntry IAPOffers[] = {{"BeginnerPack", PopupType::BeginnerPackOfferPopup},
                                    {"NoAdsOffer", PopupType::NoAdsOffer}};
// Kept apart from the lists above because IsOfferPopup doesn't look here, so closing a pack popup
// restarts no intervals.
constexpr TableEntry OtherOffers[] = {{"PackOffer", PopupType::PackOfferPopup}};
constexpr const char* kPackOffer = "PackOffer";
constexpr double kDay = 86400.0;
// 2010-01-01 00:00 as ticks of the timer clock.
constexpr int64_t kEpoch2010Ticks = 633979008000000000;

// The array's size is deduced from the argument, so a table can grow without a count to update. An
// unknown name gives null.
template <std::size_t N>
const TableEntry* Find(const TableEntry (&table)[N], const std::string& name) {
    for (const auto& e : table)
        if (name == e.name) return &e;
    return nullptr;
}

double NowSeconds() {
    return static_cast<double>(MyTimer::Now().ticks - kEpoch2010Ticks) /
           static_cast<double>(MyTimer::TicksPerSecond);
}

bool IsPackOffer(const std::string& name) {
    // A prefix test: "PackOffer" followed by a pack's name matches too.
    return name.rfind(kPackOffer, 0) == 0;
}

// The timer has run for less than the interval (a start in the future counts as not yet run).
bool Blocks(const std::string& key, double interval) {
    // A timer that doesn't exist blocks nothing, and one that has just reached the interval no
    // longer blocks: 20 seconds passed out of 20 lets the offer through.
    return MyTimer::HasCustomeTimer(key) && MyTimer::GetCustomeTimeInSeconds(key) < interval;
}

// A missing or non-numeric field gives 0. For an interval that means no waiting, and for the daily
// cap it means no cap.
int IntField(const nlohmann::json& j, const char* name) {
    const auto it = j.find(name);
    return it != j.end() && it->is_number() ? it->get<int>() : 0;
}

std::string TextField(const nlohmann::json& j, const char* name) {
    const auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// ---- configuration ----

std::unique_ptr<OfferSystemConfig> OfferSystemConfig::Parse(const std::string& text, std::string* error) {
    // With exceptions turned off, bad text gives a discarded value, which is not an object and so
    // fails the next check.
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc.contains("Screens") || !doc["Screens"].is_array()) {
        if (error) *error = doc.is_discarded() ? "not JSON" : "no Screens list";
        return nullptr;
    }
    auto config = std::make_unique<OfferSystemConfig>();
    for (const auto& s : doc["Screens"]) {
        if (!s.is_object()) continue;
        OfferScreenConfig screen;
        screen.Name = TextField(s, "Name");
        if (s.contains("Types") && s["Types"].is_array()) {
            for (const auto& t : s["Types"]) {
                if (!t.is_object()) continue;
                OfferTypeConfig type;
                type.Name = TextField(t, "Name");
                type.TypePriority = IntField(t, "TypePriority");
                type.TypeMinInterval = IntField(t, "TypeMinInterval");
                if (t.contains("Offers") && t["Offers"].is_array()) {
                    for (const auto& o : t["Offers"]) {
                        if (!o.is_object()) continue;
                        OfferConfig offer;
                        offer.Name = TextField(o, "Name");
                        offer.OfferPriority = IntField(o, "OfferPriority");
                        offer.OfferMinInterval = IntField(o, "OfferMinInterval");
                        offer.OfferMinLevel = IntField(o, "OfferMinLevel");
                        offer.Offer24HCapping = IntField(o, "Offer24HCapping");
                        // An absent Status stays unset and CanBeShown skips it, while an empty
                        // text counts as set and hides the offer.
                        if (const auto it = o.find("Status"); it != o.end() && it->is_string())
                            offer.Status = it->get<std::string>();
                        type.Offers.push_back(std::move(offer));
                    }
                }
                screen.Types.push_back(std::move(type));
            }
        }
        config->Screens.push_back(std::move(screen));
    }
    return config;
}

// ---- live offer ----

std::string Offer::GetKey() const {
    // Screen "Main", type "Ads" and offer "NewSub" give "offer_Main.Ads.NewSubKey". The key names
    // stored timers and show times, so changing its form would orphan what players already have;
    // ResetOffers builds the same text by hand.
    return "offer_" + Screen + "." + Type + "." + Config->Name + "Key";
}
std::string Offer::GetTypeKey() const {
    return "offer_" + Screen + "." + Type + "Key";
}

bool Offer::IsOfferPopup(PopupType type) {
    for (const auto& e : ADOffers)
        if (e.type == type) return true;
    for (const auto& e : IAPOffers)
        if (e.type == type) return true;
    return false;
}

bool Offer::IsAdOffer() const {
    return Find(ADOffers, Config->Name) != nullptr;
}
bool Offer::IsIapOffer() const {
    return Find(IAPOffers, Config->Name) != nullptr;
}

std::optional<PopupType> Offer::GetPopupType() const {
    if (const auto* e = Find(ADOffers, Config->Name)) return e->type;
    if (const auto* e = Find(IAPOffers, Config->Name)) return e->type;
    if (const auto* e = Find(OtherOffers, Config->Name)) return e->type;
    return std::nullopt;
}

// Checks the offer's own rules, cheap ones first; the intervals are the caller's business. Not
// const, because counting the shows may load them from the preferences.
bool Offer::CanBeShown() {
    const OfferConfig& c = *Config;
    if (c.Status) {
        std::string status = *c.Status;
        std::transform(status.begin(), status.end(), status.begin(),
                       [](unsigned char ch) { return std::tolower(ch); });
        if (status != "true") return false;
    }
    const auto* progress = PlayerData::ProgressWrapper();
    // The minimum level holds only while the prestige index is 1; at other values, or without
    // progress, the level isn't checked.
    if (progress && progress->PrestigeIndex() == 1 && progress->Level() < c.OfferMinLevel) return false;
    if (c.Offer24HCapping > 0 && GetShownCountFor24H() >= c.Offer24HCapping) return false;
    if (IsAdOffer()) {
        const auto* settings = PlayerData::PlayerSettingsWrapper();
        // With ads turned off no rewarded video has to be loaded, so the plugin isn't asked.
        const bool noAds = settings && (settings->NoAds() || settings->NoAds2());
        if (!noAds) {
            Kestrova::IKestrova* plugin = Kestrova::KestrovaLocator::getPlugin();
            if (!plugin || !plugin->IsRewardedVideoLoaded()) return false;
        }
    }
    if (IsPackOffer(c.Name)) {
        // "PackOffer" is 9 characters long, so "PackOfferStarter" leaves the pack name "Starter".
        // IsPackOffer guarantees that the name is long enough for substr.
        const std::string pack = c.Name.substr(9);
        // The cache exists only during GetAvailableOffer; a call from elsewhere asks the store
        // directly.
        if (!packCache) return StorePacksController::GetAvailablePack(pack).has_value();
        // The flag is separate from the list because an empty list is a valid answer and must not
        // be fetched again for the next pack offer.
        if (!packCache->filled) {
            packCache->packs =
                StorePacksController::GetConfiguredPacks(StorePacksController::GetAllAvailablePacks());
            packCache->filled = true;
        }
        return std::any_of(packCache->packs.begin(), packCache->packs.end(),
                           [&](const auto& p) { return StorePacksController::PackName(p.Type) == pack; });
    }
    if (c.Name == "BeginnerPack") return !BeginnerPackController::IsBought();
    // Nothing to offer once ads are off, by this product or any other.
    if (c.Name == "NoAdsOffer") {
        const auto* settings = PlayerData::PlayerSettingsWrapper();
        return settings == nullptr || !settings->NoAdsAll();
    }
    return true;
}

bool Offer::Show(UIPopupController* popupController) {
    const std::string& name = Config->Name;
    // This offer goes through its own controller, which also starts the sale timer; opening the
    // popup directly would leave it without a countdown.
    if (name == "BeginnerPack") {
        BeginnerPackController* pack = BeginnerPackController::instance;
        return pack && pack->ShowOffer();
    }
    if (!popupController) return false;
    // Comes before GetPopupType, which matches whole names and would find nothing for a name with
    // a pack's name appended. The popup gets that pack name as its argument.
    if (IsPackOffer(name))
        return popupController->ShowPopupByType(PopupType::PackOfferPopup, {std::any(name.substr(9))}) !=
               nullptr;
    const auto type = GetPopupType();
    if (!type) return false;
    const bool opened = popupController->ShowPopupByType(*type) != nullptr;
    if (opened && IsAdOffer()) {
        if (auto* statistic = PlayerData::StatisticWrapper()) statistic->AddBoosterWithProfitCount(1);
    }
    return opened;
}

// Loads the stored show times once per object; later calls work on the list in memory.
void Offer::ParseShows() {
    if (showsLoaded) return;
    showsLoaded = true;
    showTimes.clear();
    const std::string text = engine::Preferences::GetString(GetKey() + "_shows", "");
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t bar = text.find('|', start);
        const std::string part =
            text.substr(start, bar == std::string::npos ? std::string::npos : bar - start);
        char* end = nullptr;
        const double t = std::strtod(part.c_str(), &end);
        // A part counts only if the whole of it is a finite number, so damaged text loses single
        // entries and not the list. From "500|x|700|" the times 500 and 700 remain.
        if (!part.empty() && end && *end == '\0' && std::isfinite(t)) showTimes.push_back(t);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    const double oldest = NowSeconds() - kDay;
    // At time 100000 the limit is 13600: a show at 13600 stays, an earlier one goes.
    std::erase_if(showTimes, [oldest](double t) { return t < oldest; });
}

int Offer::GetShownCountFor24H() {
    ParseShows();
    // The limit is worked out anew on each call, because the loaded list keeps ageing while the
    // game runs.
    const double oldest = NowSeconds() - kDay;
    return static_cast<int>(
        std::count_if(showTimes.begin(), showTimes.end(), [oldest](double t) { return t >= oldest; }));
}

void Offer::AddShowCountFor24H() {
    ParseShows();
    const double oldest = NowSeconds() - kDay;
    // Old times are dropped before saving, which keeps the stored text from growing for good.
    std::erase_if(showTimes, [oldest](double t) { return t < oldest; });
    showTimes.push_back(NowSeconds());
    std::string text;
    for (double t : showTimes) {
        char number[32];
        // Each number ends with a bar, the last one too; ParseShows stops there because its start
        // then equals the text's length.
        std::snprintf(number, sizeof number, "%.0f|", std::round(t));
        text += number;
    }
    engine::Preferences::SetString(GetKey() + "_shows", text);
}

void Offer::ClearShowCountFor24H() {
    engine::Preferences::DeleteKey(GetKey() + "_shows");
    showTimes.clear();
    // Marks the list as loaded, so the next count uses the emptied list without reading the
    // preferences.
    showsLoaded = true;
}

// ---- controller ----

void OffersController::Init() {
    BaseController::Init();
    offerMinInterval = RemoteConfig::RemoteConfig::GetFloatValue("offer_min_interval", 20.0f);
    offersInactivityInterval = RemoteConfig::RemoteConfig::GetFloatValue("offers_inactivity_interval", 0.5f);
    const auto value = RemoteConfig::RemoteConfig::GetValueObject("offers_params");
    // Only a text value is usable. Anything else becomes an empty text, which UseConfig logs as an
    // error.
    const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
    UseConfig(text ? *text : std::string());
}

bool OffersController::UseConfig(const std::string& text) {
    std::string error;
    // The old configuration is replaced even when parsing fails, and its live offers go with it.
    // Without a configuration GetAvailableOffer returns null, so no offers appear.
    config = OfferSystemConfig::Parse(text, &error);
    if (!config) {
        engine::Debug::LogError("Offers: Unable to parse offers_params! " + error);
        engine::Debug::LogError(text);
        return false;
    }
    return true;
}

void OffersController::Subscribe() {
    if (isSubscribed) return;
    Metronome::TactPassedEvent.Add(this, &OffersController::OnUpdate);
    BasePopup::PopupActive.Add(this, &OffersController::BasePopupOnPopupActive);
    isSubscribed = true;
}

void OffersController::UnSubscribe() {
    if (!isSubscribed) return;
    Metronome::TactPassedEvent.Remove(this, &OffersController::OnUpdate);
    BasePopup::PopupActive.Remove(this, &OffersController::BasePopupOnPopupActive);
    isSubscribed = false;
}

void OffersController::CustomeUpdate() {
    // A finger held down keeps moving this time forward, so the inactivity interval counts from
    // the last frame with a touch.
    if (engine::Input::touchCount() > 0) lastTapTime = engine::Time::realtimeSinceStartup();
}

std::optional<std::string> OffersController::GetCurrentScreen() const {
    // With popups blocked or one already open there is no screen, and so no offer.
    if (UIController::isPopupBlocked || BasePopup::IsRealOpened()) return std::nullopt;
    return std::string("Main");
}

// Returns an offer of the best rank that may be shown now, or null. The checks on time and screen
// come first, so most of the work is skipped while offers are held back.
Offer* OffersController::GetAvailableOffer() {
    if (!config || config->Screens.empty()) return nullptr;
    if (engine::Time::realtimeSinceStartup() < lastTapTime + offersInactivityInterval) return nullptr;
    if (Blocks(kMinIntervalTimer, offerMinInterval)) return nullptr;
    const auto screen = GetCurrentScreen();
    if (!screen) return nullptr;
    candidates_.clear();
    Offer::PackCache packs;
    // Lets the pack offers of one pass share a single store query. The guard below clears the
    // pointer on any way out, since the cache it points to dies with this call.
    Offer::packCache = &packs;
    struct Reset {
        ~Reset() { Offer::packCache = nullptr; }
    } reset;
    for (OfferScreenConfig& s : config->Screens) {
        if (s.Name != *screen) continue;
        for (OfferTypeConfig& t : s.Types) {
            // Testing the first entry is enough, because the loop creates the objects for a type's
            // whole list at once.
            if (!t.Offers.empty() && !t.Offers.front().OfferObject) {
                // Live offers are made once per entry and scene.
                for (OfferConfig& c : t.Offers) {
                    c.OfferObject = std::make_unique<Offer>();
                    c.OfferObject->Screen = s.Name;
                    c.OfferObject->Type = t.Name;
                    c.OfferObject->TypePriority = t.TypePriority;
                    // Points into the type's vector, so the list must not grow or shrink once live
                    // offers exist.
                    c.OfferObject->Config = &c;
                }
            }
            // The type key holds no offer name, so any entry's object can supply it, and one
            // blocked timer skips the whole type.
            if (!t.Offers.empty() && Blocks(t.Offers.front().OfferObject->GetTypeKey(), t.TypeMinInterval))
                continue;
            for (OfferConfig& c : t.Offers) {
                Offer& offer = *c.OfferObject;
                if (!candidates_.empty()) {
                    // Only an equal or better priority can join; check it before the costlier rules.
                    const Offer& first = *candidates_.front();
                    // A lower number is a better priority. The type decides first, and the offer's
                    // own priority only between types of equal rank.
                    if (first.TypePriority < t.TypePriority) continue;
                    if (first.TypePriority == t.TypePriority && first.Config->OfferPriority < c.OfferPriority)
                        continue;
                }
                if (Blocks(offer.GetKey(), c.OfferMinInterval)) continue;
                if (!offer.CanBeShown()) continue;
                if (!candidates_.empty()) {
                    const Offer& first = *candidates_.front();
                    // A strictly better offer throws out those collected so far, so the list holds
                    // a single rank. Within one type, allowed offers of priority 2, 1, 1 and 3 go
                    // like this: 2 enters, the first 1 replaces it, the second 1 joins and 3 is
                    // skipped.
                    if (t.TypePriority < first.TypePriority ||
                        (t.TypePriority == first.TypePriority &&
                         c.OfferPriority < first.Config->OfferPriority))
                        candidates_.clear();
                }
                candidates_.push_back(&offer);
            }
        }
    }
    if (candidates_.empty()) return nullptr;
    return candidates_[static_cast<std::size_t>(
        engine::Random::Range(0, static_cast<int>(candidates_.size()) - 1))];
}

void OffersController::OnOfferShown(Offer& offer) {
    // Both keys are remembered so that BasePopupOnPopupActive can restart the same timers when the
    // popup closes.
    lastShownOfferKey = offer.GetKey();
    lastShownTypeKey = offer.GetTypeKey();
    MyTimer::HardStartCustomeTimer(lastShownOfferKey);
    MyTimer::HardStartCustomeTimer(lastShownTypeKey);
    MyTimer::HardStartCustomeTimer(kMinIntervalTimer);
    offer.AddShowCountFor24H();
}

void OffersController::OnUpdate() {
    Offer* offer = GetAvailableOffer();
    if (!offer) return;
    engine::Debug::Log("Offers: Show offer " + offer->Config->Name + "!");
    // A refused popup is no show: its timers and its daily count stay as they were.
    if (offer->Show(UIPopupController::instance())) OnOfferShown(*offer);
}

void OffersController::BasePopupOnPopupActive(PopupType type, bool active) {
    // Only closing matters. Restarting the timers then makes the intervals run from the end of the
    // popup, so a long look at it doesn't eat into the wait.
    if (active || !Offer::IsOfferPopup(type)) return;
    MyTimer::HardStartCustomeTimer(kMinIntervalTimer);
    // Empty until this controller has shown an offer; an offer popup opened another way then
    // restarts just the common interval.
    if (!lastShownOfferKey.empty()) {
        MyTimer::HardStartCustomeTimer(lastShownOfferKey);
        MyTimer::HardStartCustomeTimer(lastShownTypeKey);
    }
}

void OffersController::ResetOffers() {
    MyTimer::StopCustomeTimer(kMinIntervalTimer);
    if (!config) return;
    for (auto& s : config->Screens)
        for (auto& t : s.Types)
            for (auto& c : t.Offers) {
                // The keys are built from the configuration's names because an entry may have no
                // live offer yet. They must match GetTypeKey and GetKey, or the timers would keep
                // blocking.
                MyTimer::StopCustomeTimer("offer_" + s.Name + "." + t.Name + "Key");
                MyTimer::StopCustomeTimer("offer_" + s.Name + "." + t.Name + "." + c.Name + "Key");
                if (c.OfferObject) c.OfferObject->ClearShowCountFor24H();
            }
}

}  // namespace Offers
