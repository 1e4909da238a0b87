/*
 * Gathers the player's saved state into property dictionaries for the analytics services, sends an
 * idle event when the own service has been quiet, and turns game events into analytics calls. Both
 * property builders take a Snapshot from Read, add lifetime counters through Stat and put in the
 * sums made by the upgrade counters. EnsureInstance finds or makes the shared component. Start
 * begins the idle timer, while the game-event handlers work only after a separate call to
 * Subscribe. OnDestroy removes those handlers and gives up the shared pointer if it is its own.
 */
#include "services/AnaliticsSettings.h"

#include <chrono>
#include <ctime>

#include "core/MainController.h"
#include "data/older/DataWrapper.h"
#include "data/save/InfoDataWrapper.h"
#include "data/save/PlayerData.h"
#include "data/save/ProgressDataWrapper.h"
#include "data/save/ResourcesDataWrapper.h"
#include "data/save/StatisticDataWrapper.h"
#include "engine/Debug.h"
#include "engine/DeviceClock.h"
#include "engine/GameObject.h"
#include "engine/Preferences.h"
#include "engine/Time.h"
#include "sdk/GDPR/UserPrivacy.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "progression/upgrades/UpgradeRows.h"
#include "services/Analitics.h"
#include "services/FirebaseAnalytics.h"
#include "ui/UIController.h"

using Kestrova::AnalyticsDictionary;

namespace {

// Plain copies of the save values that the property sets draw on. The defaults are what goes out
// when a save wrapper is missing: skin 1, day 1, gender "Male", the rest zero, false or empty. The
// pointer s is borrowed from PlayerData, so a Snapshot is for use within one call and not for
// keeping.
struct Snapshot {
    double soft = 0, hard = 0, cps = 0;
    int64_t viewers = 0, sponsors = 0;
    int level = 0, location = 0, prestige = 0, skin = 1, hair = 0, maxLevel = 0, playingDays = 1;
    std::string nick, gender = "Male";
    bool newUser19 = false;
    const PlayerSaveData::StatisticDataWrapper* s = nullptr;
};

// Each wrapper is checked separately, so a missing one leaves just its own fields at their
// defaults.
Snapshot Read() {
    Snapshot n;
    if (auto* r = PlayerData::ResourcesWrapper()) {
        n.soft = r->SoftCurrency();
        n.hard = r->HardCurrency();
        n.cps = r->Economics().CurrentActiveIncome();
    }
    if (auto* p = PlayerData::ProgressWrapper()) {
        n.level = p->Level();
        n.location = p->Location();
        n.prestige = p->PrestigeIndex();
        n.viewers = static_cast<int64_t>(p->GetAudienceCount(Data::AudienceType::Viewers));
        n.sponsors = static_cast<int64_t>(p->GetAudienceCount(Data::AudienceType::Sponsors));
        // One colour is not counted as a purchase: a count of 3 gives 2.
        n.hair = p->GetHairColorCount() - 1;
    }
    if (auto* i = PlayerData::InfoWrapper()) {
        n.nick = i->Nick();
        n.gender = i->Sex() == Data::SexType::Female ? "Female" : "Male";
        // The sent tone is one above the enum value, so value 0 goes out as 1.
        n.skin = static_cast<int>(i->Skin()) + 1;
        n.newUser19 = i->IsNewUser19();
    }
    n.s = PlayerData::StatisticWrapper();
    if (n.s) n.maxLevel = n.s->MaxLevel();
    // Playing days count from one: retention day 0 is playing day 1.
    n.playingDays = Data::DataWrapper::Instance().GetRetentionDay() + 1;
    return n;
}

// Calls a statistics getter through a member pointer, so the dictionary lines need no null check
// of their own. It takes const getters that return int; without the statistics wrapper the result
// is 0.
int Stat(const Snapshot& n, int (PlayerSaveData::StatisticDataWrapper::*counter)() const) {
    return n.s ? (n.s->*counter)() : 0;
}

// The consent to personalised ads also decides about the nickname. It is asked anew for every
// dictionary and not remembered here.
bool MayShareNickname() {
    return Kestrova::KestrovaLocator::UserPrivacyData().canShowPersonalizedAds();
}

}  // namespace

// Tries the stored pointer, then a search for a live component, then a new object. A found
// component is returned without being stored, as its Start does that. A new one is stored at once,
// so calls made before its Start get the same component and not a second one.
AnaliticsSettings* AnaliticsSettings::EnsureInstance() {
    if (instance) return instance;
    if (auto* found = engine::GameObject::FindObjectOfType<AnaliticsSettings>()) return found;
    engine::GameObject* go = engine::GameObject::Create("AnaliticsSettings");
    engine::DontDestroyOnLoad(go);
    auto* settings = go->AddComponent<AnaliticsSettings>();
    instance = settings;
    return settings;
}

// The date is written on the first call and read back afterwards, so later changes of the clock do
// not move it.
std::string AnaliticsSettings::FirstSessionStamp() {
    if (engine::Preferences::HasKey("SavedTimeStamp"))
        return engine::Preferences::GetString("SavedTimeStamp");
    const auto local = engine::DeviceClock::LocalNow();
    const std::time_t t =
        std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(local));
    // The time is already local, so gmtime_r splits it without adding a zone offset; localtime_r
    // would shift it again. Months count from 0 and years from 1900: tm_mday 5, tm_mon 0 and
    // tm_year 125 give "5.1.2025", without leading zeros.
    std::tm tm{};
    gmtime_r(&t, &tm);
    const std::string stamp = std::to_string(tm.tm_mday) + "." + std::to_string(tm.tm_mon + 1) + "." +
                              std::to_string(tm.tm_year + 1900);
    engine::Preferences::SetString("SavedTimeStamp", stamp);
    return stamp;
}

// The key spellings are part of the data the service holds: renaming one, even to correct it,
// starts a separate property. Without consent the nickname key is absent, not empty, so 33 entries
// go out.
AnalyticsDictionary AnaliticsSettings::GetPropertyDictionary() {
    using W = PlayerSaveData::StatisticDataWrapper;
    const Snapshot n = Read();
    const int eq = UpgradesEquipmentCount();
    const int total = GetTotalUpgradesCount();
    AnalyticsDictionary d = AnalyticsDictionary::object();
    d["dev_build"] = IsDevBuild();
    d["player_money_soft"] = n.soft;
    d["player_money_hard"] = n.hard;
    d["player_cps"] = n.cps;
    d["player_playing_days"] = n.playingDays;
    d["player_sessions_count"] = Stat(n, &W::SessionCount);
    d["player_location_current"] = n.location;
    d["player_level"] = n.level;
    d["player_viewers"] = n.viewers;
    d["player_sponsors"] = n.sponsors;
    d["m_boosters_free_shown"] = Stat(n, &W::BoosterWithProfitCount);
    d["m_boosters_onlyads_shown"] = Stat(n, &W::BoosterWithRewardProfitCount);
    d["m_clicks"] = Stat(n, &W::ClickCount);
    d["m_upgrades_total"] = total;
    d["m_upgrades_equipment"] = eq;
    d["m_upgrades_skills"] = Stat(n, &W::SkillUpgradeCount);
    d["m_upgrades_decor"] = Stat(n, &W::ImprovementCount);
    d["m_upgrades_image"] = UpgradesImageCount();
    d["m_chatgame_start"] = Stat(n, &W::RateGameStartCount);
    d["m_chatgame_win"] = Stat(n, &W::RateGameWinCount);
    d["m_main_quests_win"] = Stat(n, &W::QuestCompleteCount);
    d["m_challanges_win"] = Stat(n, &W::ChallengeCompleteCount);
    d["m_challanges_dismiss"] = Stat(n, &W::ChallengeCancelledCount);
    d["m_new_image"] = Stat(n, &W::NewVisualCount);
    d["m_changes_image"] = Stat(n, &W::VisualChangesCount);
    d["player_prestige"] = n.prestige;
    if (MayShareNickname()) d["player_nickname"] = n.nick;
    d["player_gender"] = n.gender;
    d["player_skin_tone"] = n.skin;
    d["player_level_max"] = n.maxLevel;
    d["player_hair_purchased"] = n.hair;
    d["m_timemachine_used"] = Stat(n, &W::CurrencyExchangeCount);
    d["isNewUser_Ver_1_9"] = n.newUser19;
    d["m_spin_free"] = Stat(n, &W::SlotMachineFreeSpinCount);
    return d;
}

// Not a plain subset of the Amplitude properties: the location is sent as player_location, the
// skill, quest, challenge and new-user entries are left out, and opened spins and location changes
// are added. A value that both services need has to be added in both builders.
AnalyticsDictionary AnaliticsSettings::GetVellitunePropertyDictionary() {
    using W = PlayerSaveData::StatisticDataWrapper;
    const Snapshot n = Read();
    const int eq = UpgradesEquipmentCount();
    const int total = GetTotalUpgradesCount();
    AnalyticsDictionary d = AnalyticsDictionary::object();
    d["player_money_soft"] = n.soft;
    d["player_money_hard"] = n.hard;
    d["player_viewers"] = n.viewers;
    d["player_sponsors"] = n.sponsors;
    d["player_level"] = n.level;
    d["player_location"] = n.location;
    d["player_prestige"] = n.prestige;
    d["player_cps"] = n.cps;
    if (MayShareNickname()) d["player_nickname"] = n.nick;
    d["player_gender"] = n.gender;
    d["player_skin_tone"] = n.skin;
    d["player_playing_days"] = n.playingDays;
    d["player_sessions_count"] = Stat(n, &W::SessionCount);
    d["player_level_max"] = n.maxLevel;
    d["player_hair_purchased"] = n.hair;
    d["m_boosters_free_shown"] = Stat(n, &W::BoosterWithProfitCount);
    d["m_boosters_onlyads_shown"] = Stat(n, &W::BoosterWithRewardProfitCount);
    d["m_clicks"] = Stat(n, &W::ClickCount);
    d["m_upgrades_total"] = total;
    d["m_upgrades_equipment"] = eq;
    d["m_upgrades_decor"] = Stat(n, &W::ImprovementCount);
    d["m_upgrades_image"] = UpgradesImageCount();
    d["m_chatgame_start"] = Stat(n, &W::RateGameStartCount);
    d["m_chatgame_win"] = Stat(n, &W::RateGameWinCount);
    d["m_new_image"] = Stat(n, &W::NewVisualCount);
    d["m_changes_image"] = Stat(n, &W::VisualChangesCount);
    d["m_timemachine_used"] = Stat(n, &W::CurrencyExchangeCount);
    d["m_spin_open"] = Stat(n, &W::SlotMachineOpenSpinCount);
    d["m_spin_free"] = Stat(n, &W::SlotMachineFreeSpinCount);
    d["m_location_changed"] = Stat(n, &W::LocationChangedCount);
    d["dev_build"] = IsDevBuild();
    return d;
}

// Buying and levelling count alike: 3 items bought and 5 level-ups give 8.
int AnaliticsSettings::UpgradesEquipmentCount() {
    const auto* s = PlayerData::StatisticWrapper();
    return s ? s->EqBuyCount() + s->EqUpgradeCount() : 0;
}

// With 8 for equipment, 4 skills and 2 improvements the total is 14. Clothes stay out of it and
// are counted by UpgradesImageCount alone.
int AnaliticsSettings::GetTotalUpgradesCount() {
    const auto* s = PlayerData::StatisticWrapper();
    return s ? UpgradesEquipmentCount() + s->SkillUpgradeCount() + s->ImprovementCount() : 0;
}

int AnaliticsSettings::UpgradesImageCount() {
    const auto* s = PlayerData::StatisticWrapper();
    return s ? s->VisualBuyCount() + s->VisualUpgradeCount() : 0;
}

// Splits text of the form key=value&key=value, without percent-decoding. "a=1&b=2=3&c&a=9" gives
// a=1 and b=2: a piece without an equals sign is skipped, a value ends at a second one, and a
// repeated key keeps its first value because emplace does not overwrite. Empty text gives an empty
// map.
std::map<std::string, std::string> AnaliticsSettings::SplitString(const std::string& str) {
    std::map<std::string, std::string> pairs;
    std::size_t start = 0;
    // After a trailing & start equals the size, where substr is still valid and gives an empty
    // piece.
    while (start <= str.size()) {
        const std::size_t amp = str.find('&', start);
        const std::string piece =
            str.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        const std::size_t eq = piece.find('=');
        if (eq != std::string::npos) {
            const std::size_t eq2 = piece.find('=', eq + 1);
            const std::string key = piece.substr(0, eq);
            const std::string value =
                piece.substr(eq + 1, eq2 == std::string::npos ? std::string::npos : eq2 - eq - 1);
            pairs.emplace(key, value);
        }
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return pairs;
}

void AnaliticsSettings::Start() {
    // A component that is already registered keeps its place.
    if (!instance) instance = this;
    RestartEventTimer();
}

void AnaliticsSettings::OnDestroy() {
    // The events hold a pointer to this component, so the handlers must be gone before it is.
    Unsubscribe();
    // A second component being destroyed must not clear the pointer to the registered one.
    if (instance == this) instance = nullptr;
}

void AnaliticsSettings::RestartEventTimer() {
    if (timerRoutine) StopRoutine(timerRoutine);
    // The handle is emptied even when no new routine starts, so the next restart does not try to
    // stop an old one. On an inactive object the timer stays off until this is called again.
    timerRoutine = {};
    if (gameObject() && gameObject()->activeInHierarchy()) timerRoutine = StartRoutine(IdleRoutine());
}

// The event name says two minutes, which fits the default of 120 seconds. Another fullPeriod
// changes the wait but not the name.
engine::Routine AnaliticsSettings::IdleRoutine() {
    for (;;) {
        co_await engine::WaitForSeconds(fullPeriod);
        // Sending restarts the period: this routine ends at its next wait and a fresh one takes over.
        Analitics::LogVellituneEvent("2min_noevents");
        engine::Debug::Log("LogVellituneEvent: 2min_noevents");
    }
}

// Bought and upgraded equipment share one handler. Each Add needs its matching Remove in
// Unsubscribe, or the event would keep a pointer to a destroyed component.
void AnaliticsSettings::Subscribe() {
    if (subscribed_) return;
    subscribed_ = true;
    EquipmentUpgrade::OnEquipmentBoughtEvent.Add(this, &AnaliticsSettings::OnEquipmentUpgradedHandler);
    EquipmentUpgrade::OnEquipmentUpgradedEvent.Add(this, &AnaliticsSettings::OnEquipmentUpgradedHandler);
    VisualUpgrade::OnVisualUpgradedEvent.Add(this, &AnaliticsSettings::OnVisualUpgradedHandler);
    ImprovementUpgrade::OnImprovementBoughtEvent.Add(this, &AnaliticsSettings::OnImprovementBoughtHandler);
    UIController::OnNewLevelPopupOpenedEvent.Add(this, &AnaliticsSettings::OnNewLevelPopupOpenedHandler);
    MainController::FirstTimeOnLocationEvent.Add(this, &AnaliticsSettings::OnFirstTimeOnLocationHandler);
}

void AnaliticsSettings::Unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    EquipmentUpgrade::OnEquipmentBoughtEvent.Remove(this, &AnaliticsSettings::OnEquipmentUpgradedHandler);
    EquipmentUpgrade::OnEquipmentUpgradedEvent.Remove(this, &AnaliticsSettings::OnEquipmentUpgradedHandler);
    VisualUpgrade::OnVisualUpgradedEvent.Remove(this, &AnaliticsSettings::OnVisualUpgradedHandler);
    ImprovementUpgrade::OnImprovementBoughtEvent.Remove(this, &AnaliticsSettings::OnImprovementBoughtHandler);
    UIController::OnNewLevelPopupOpenedEvent.Remove(this, &AnaliticsSettings::OnNewLevelPopupOpenedHandler);
    MainController::FirstTimeOnLocationEvent.Remove(this, &AnaliticsSettings::OnFirstTimeOnLocationHandler);
}

// Builds ids such as "Equipment_Mouse". The level is the one the save holds when the event fires,
// or 0 without a progress wrapper.
void AnaliticsSettings::OnEquipmentUpgradedHandler(Data::EquipmentType type) {
    auto* progress = PlayerData::ProgressWrapper();
    FirebaseAnalytics::SendNewEquipmentEvent("Equipment_" + std::string(Data::ToString(type)),
                                             Data::ImprovementType::Equipment,
                                             progress ? progress->Equipments().GetEquipmentLevel(type) : 0);
}

void AnaliticsSettings::OnVisualUpgradedHandler(Data::VisualType type) {
    auto* progress = PlayerData::ProgressWrapper();
    FirebaseAnalytics::SendNewEquipmentEvent("Visual_" + std::string(Data::ToString(type)),
                                             Data::ImprovementType::Lifestyle,
                                             progress ? progress->Visuals().GetVisualLevel(type) : 0);
}

// Improvements report a fixed level of 1, so no progress lookup is needed.
void AnaliticsSettings::OnImprovementBoughtHandler(Data::ImprovementsType type) {
    FirebaseAnalytics::SendNewEquipmentEvent("Improvement_" + std::string(Data::ToString(type)),
                                             Data::ImprovementType::Improvements, 1);
}

void AnaliticsSettings::OnNewLevelPopupOpenedHandler(int level) {
    Analitics::NewLevelPopupOpened(level);
}

// Location 0 is not reported; the lowest one sent is 1.
void AnaliticsSettings::OnFirstTimeOnLocationHandler(int location) {
    if (location > 0) Analitics::NewLocationOpened(location);
}
