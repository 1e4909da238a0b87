/*
 * Turns a whole save record into JSON text and back. Writing goes through ToJson overloads nested
 * under ToJsonText. Reading mirrors it with ReadRecord overloads, which hand their fields to
 * Reader, and Reader picks a checked conversion by the field's C++ type. Keys are matched by their
 * text alone, so both halves must spell a member alike, odd spellings included. An absent member
 * keeps its default, while a wrong type or range throws, which FromJsonText turns into a false
 * return with the caller's record untouched.
 */
#include "data/SaveDataJson.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <type_traits>

#include <nlohmann/json.hpp>

namespace PlayerSaveData::SaveData {

namespace {

using Json = nlohmann::ordered_json;
using namespace Data::ParameterClass;

// Written with each resource and compared again on reading. Changing the text would make resource
// records already stored under the old name fail to load, and the whole save with them.
constexpr const char* kResourceTypeName = "BasePlayerResource";

// ---- writing ----

Json ToJson(const Eqipment& e) {
    Json j = Json::object();
    // Enums are stored as their numbers, so renumbering an enumerator changes what existing saves
    // mean.
    j["type"] = static_cast<int>(e.type);
    j["level"] = e.level;
    return j;
}

Json ToJson(const Improvement& i) {
    Json j = Json::object();
    j["type"] = static_cast<int>(i.type);
    return j;
}

Json ToJson(const VisualItem& i) {
    Json j = Json::object();
    j["id"] = i.id;
    j["isViewed"] = i.isViewed;
    return j;
}

Json ToJson(const Visual& v) {
    Json j = Json::object();
    j["type"] = static_cast<int>(v.type);
    Json items = Json::array();
    for (const auto& item : v.availableItemList) items.push_back(ToJson(item));
    j["availableItemList"] = std::move(items);
    j["activeItemId"] = v.activeItemId;
    j["level"] = v.level;
    return j;
}

Json ToJson(const TimerObject& t) {
    Json j = Json::object();
    j["TypeTimer"] = static_cast<int>(t.TypeTimer);
    j["TimeStart"] = t.TimeStart;
    j["TimeEnd"] = t.TimeEnd;
    j["TimerProperties"] = t.TimerProperties;
    return j;
}

// Elements keep their order, and each needs a ToJson overload for its type. Starting from
// Json::array() matters for an empty vector: a default Json would be written as null, which Reader
// treats as absent, so the field would keep its default instead of becoming empty.
template <class T>
Json ListToJson(const std::vector<T>& list) {
    Json a = Json::array();
    for (const auto& e : list) a.push_back(ToJson(e));
    return a;
}

Json ToJson(const InfoData& d) {
    Json j = Json::object();
    j["Sex"] = static_cast<int>(d.Sex);
    j["Skin"] = static_cast<int>(d.Skin);
    j["Nick"] = d.Nick;
    j["IsMigrated"] = d.IsMigrated;
    j["IsLanguageInited"] = d.IsLanguageInited;
    j["StartVersion"] = d.StartVersion;
    j["isNewUser19"] = d.isNewUser19;
    return j;
}

// The one list of statistic members, expanded by both the writer and the reader, so a counter
// added here is saved and loaded together. The member's name doubles as its JSON key: renaming a
// member makes older saves load that counter as its default.
#define TAPCAST_STATISTIC_FIELDS(X)                                                                      \
    X(SessionCount) X(BoosterWithProfitCount) X(BoosterWithRewardProfitCount) X(ClickCount) X(EqBuyCount) \
    X(EqUpgradeCount) X(SkillUpgradeCount) X(ImprovementCount) X(VisualBuyCount) X(VisualUpgradeCount)    \
    X(RateGameStartCount) X(RateGameWinCount) X(QuestCompleteCount) X(ChallengeCompleteCount)             \
    X(ChallengeCancelledCount) X(NewVisualCount) X(VisualChangesCount) X(CurrencyExchangeCount)           \
    X(MaxLevel) X(SlotMachineFreeSpinCount) X(SlotMachineOpenSpinCount) X(LocationChangedCount)

Json ToJson(const StatisticData& d) {
    Json j = Json::object();
// X(MaxLevel) becomes j["MaxLevel"] = d.MaxLevel. X is undefined again afterwards so the reader
// can give the same list another body.
#define X(name) j[#name] = d.name;
    TAPCAST_STATISTIC_FIELDS(X)
#undef X
    return j;
}

// Members are listed by hand here and again in the matching ReadRecord. One missing here is not
// saved; one missing there is saved but comes back as its default after loading.
Json ToJson(const ProgressData& d) {
    Json j = Json::object();
    j["IsFirstSession"] = d.IsFirstSession;
    j["IsBannerUsed"] = d.IsBannerUsed;
    j["IsSelectCharacterActive"] = d.IsSelectCharacterActive;
    j["CurrentLevel"] = d.CurrentLevel;
    j["CurrentLevelProgress"] = d.CurrentLevelProgress;
    j["RankIndex"] = d.RankIndex;
    j["LocationIndex"] = d.LocationIndex;
    // A braced pair of a string and a value makes an object with one key, giving {"EqipmentList":
    // [...]}. The extra level matches the nested progress structs, which the reader opens as
    // records of their own.
    j["Equipments"] = Json{{"EqipmentList", ListToJson(d.Equipments.EqipmentList)}};
    j["Visuals"] = Json{{"VisualList", ListToJson(d.Visuals.VisualList)}};
    j["Improvements"] = Json{{"ImprovementList", ListToJson(d.Improvements.ImprovementList)}};
    Json prestige = Json::object();
    prestige["PrestigeIndex"] = d.PrestigeProgressData.PrestigeIndex;
    prestige["PrestigeActivatedList"] = d.PrestigeProgressData.PrestigeActivatedList;
    j["PrestigeProgressData"] = std::move(prestige);
    j["HairColorList"] = d.HairColorList;
    j["CurrentHairColor"] = d.CurrentHairColor;
    j["ViewersCount"] = d.ViewersCount;
    j["SubscribersCount"] = d.SubscribersCount;
    j["SponsorsCount"] = d.SponsorsCount;
    j["Friendliness"] = d.Friendliness;
    j["Charisma"] = d.Charisma;
    j["Aggression"] = d.Aggression;
    j["StreamBonusTimeCoef"] = d.StreamBonusTimeCoef;
    j["CurrentStreamTime"] = d.CurrentStreamTime;
    j["ActiveStreamCount"] = d.ActiveStreamCount;
    j["TapCount"] = d.TapCount;
    j["ActiveGameId"] = d.ActiveGameId;
    j["StreamsIncomePercTotal"] = d.StreamsIncomePercTotal;
    j["IsFinished"] = d.IsFinished;
    j["PositivePerfomanceCount"] = d.PositivePerfomanceCount;
    j["IsRateUsDeactivated"] = d.IsRateUsDeactivated;
    j["UsedLocationIndexes"] = d.UsedLocationIndexes;
    j["IsFirstInterstitialShown"] = d.IsFirstInterstitialShown;
    j["IsRateGameWasAvailable"] = d.IsRateGameWasAvailable;
    j["IsSlotMachineUsed"] = d.IsSlotMachineUsed;
    j["IsAnyNewVisualOpened"] = d.IsAnyNewVisualOpened;
    j["SavedVipPlayDay"] = d.SavedVipPlayDay;
    j["BlockFreeSpinTimeSec"] = d.BlockFreeSpinTimeSec;
    j["SlotMachineAdsDailyCapCount"] = d.SlotMachineAdsDailyCapCount;
    return j;
}

Json ToJson(const ResourcesData& d) {
    Json list = Json::array();
    for (const auto& r : d.playerResources) {
        // Each element carries its concrete record type, so a derived resource would read back as itself.
        Json e = Json::object();
        e["$type"] = kResourceTypeName;
        e["resourceType"] = static_cast<int>(r.resourceType);
        e["count"] = r.count;
        list.push_back(std::move(e));
    }
    return Json{{"playerResources", std::move(list)}};
}

Json ToJson(const TimersData& d) {
    Json j = Json::object();
    j["Timers"] = ListToJson(d.Timers);
    j["NewSaveTime"] = d.NewSaveTime;
    return j;
}

Json ToJson(const PlayerSettingsData& d) {
    Json j = Json::object();
    j["NoAds"] = d.NoAds;
    j["NoAds2"] = d.NoAds2;
    j["IsInterstitialBlocked"] = d.IsInterstitialBlocked;
    j["IsFreeReward"] = d.IsFreeReward;
    j["HadPurchases"] = d.HadPurchases;
    j["isSubscriptionActive"] = d.isSubscriptionActive;
    j["MusicVolume"] = d.MusicVolume;
    j["SoundVolume"] = d.SoundVolume;
    j["Vibration"] = d.Vibration;
    j["Language"] = static_cast<int>(d.Language);
    return j;
}

// ---- reading ----

// Reads members of one object; a member that is absent or null keeps the field's default.
class Reader {
public:
    // Keeps a reference to the JSON, not a copy, so the parsed document must outlive the Reader.
    // Checking for an object here lets Read call find without testing again.
    Reader(const Json& object, std::string path) : j_(object), path_(std::move(path)) {
        if (!j_.is_object()) Fail(path_, "expected an object");
    }

    // The type of field selects the Value overload, so changing a member's type in its struct also
    // changes what the stored value is checked against. Treating null as absent lets a member
    // added later load from a save that lacks it.
    template <class T>
    void Read(const char* name, T& field) const {
        auto it = j_.find(name);
        if (it == j_.end() || it->is_null()) return;
        Value(*it, Member(name), field);
    }

    // Builds the path shown in errors, such as ProgressData.Equipments.EqipmentList[2].level. The
    // root has an empty path, so its members get no leading dot.
    std::string Member(const char* name) const { return path_.empty() ? name : path_ + "." + name; }

    // Ends the whole read by throwing, since FromJsonText is where it is caught. An empty path is
    // reported as "record", so a text holding just [] gives "record: expected an object".
    [[noreturn]] static void Fail(const std::string& path, const std::string& what) {
        throw std::runtime_error((path.empty() ? std::string("record") : path) + ": " + what);
    }

    static void Value(const Json& v, const std::string& path, bool& out) {
        // Numbers are not converted: a stored 0 or 1 fails here.
        if (!v.is_boolean()) Fail(path, "expected true or false");
        out = v.get<bool>();
    }

    static void Value(const Json& v, const std::string& path, std::string& out) {
        if (!v.is_string()) Fail(path, "expected a string");
        out = v.get<std::string>();
    }

    static void Value(const Json& v, const std::string& path, int& out) {
        // The library also answers true to is_number_integer for unsigned values, so they are
        // excluded here and handled below. Read as int64_t, an unsigned value above the signed
        // maximum would turn negative and be reported wrongly or slip through a range test.
        if (v.is_number_integer() && !v.is_number_unsigned()) {
            const auto x = v.get<int64_t>();
            if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max())
                Fail(path, "integer out of range");
            out = static_cast<int>(x);
            return;
        }
        // The parser stores non-negative integers as unsigned, so ordinary counts take this
        // branch: 2147483647 is accepted and 2147483648 is out of range.
        if (v.is_number_unsigned()) {
            const auto x = v.get<uint64_t>();
            if (x > static_cast<uint64_t>(std::numeric_limits<int>::max())) Fail(path, "integer out of range");
            out = static_cast<int>(x);
            return;
        }
        // A number written with a point or an exponent is accepted when it is whole: 7.0 gives 7
        // and 1e3 gives 1000, but 7.5 fails. The range is tested before the cast because
        // converting a double that does not fit an int is undefined.
        if (v.is_number_float()) {
            const double x = v.get<double>();
            if (!std::isfinite(x) || x != std::trunc(x) || x < std::numeric_limits<int>::min() ||
                x > std::numeric_limits<int>::max())
                Fail(path, "expected a whole number in range");
            out = static_cast<int>(x);
            return;
        }
        Fail(path, "expected an integer");
    }

    static void Value(const Json& v, const std::string& path, double& out) {
        if (!v.is_number()) Fail(path, "expected a number");
        const double x = v.get<double>();
        if (!std::isfinite(x)) Fail(path, "number out of range");
        out = x;
    }

    // Reads through the double overload for its type and finiteness checks, then tests the
    // narrower range before the cast. A value of 1e39 is a valid double but fails here, as float
    // ends near 3.4e38.
    static void Value(const Json& v, const std::string& path, float& out) {
        double x = 0;
        Value(v, path, x);
        if (std::fabs(x) > static_cast<double>(std::numeric_limits<float>::max())) Fail(path, "number out of range");
        out = static_cast<float>(x);
    }

    // Goes through the int overload, so an enum gets the same whole-number and range checks as the
    // number the writer stored.
    template <class E>
        requires std::is_enum_v<E>
    static void Value(const Json& v, const std::string& path, E& out) {
        int x = 0;
        Value(v, path, x);
        out = static_cast<E>(x);
    }

    // Chosen over the record template for vectors because it is the more specialised match. The
    // list is built aside and moved in at the end, so a bad element leaves out as it was. A stored
    // empty list replaces the field's default, unlike a missing one.
    template <class T>
    static void Value(const Json& v, const std::string& path, std::vector<T>& out) {
        if (!v.is_array()) Fail(path, "expected a list");
        std::vector<T> list;
        list.reserve(v.size());
        for (std::size_t i = 0; i < v.size(); ++i) {
            T element{};
            // A null element is not skipped as a null member would be: it reaches the element's
            // own check and fails, naming its index.
            Value(v[i], path + "[" + std::to_string(i) + "]", element);
            list.push_back(std::move(element));
        }
        out = std::move(list);
    }

    // Records: each reads its own members.
    template <class T>
        requires std::is_class_v<T>
    static void Value(const Json& v, const std::string& path, T& out) {
        // The ReadRecord overloads are declared further down. The call still finds them because it
        // depends on T and Reader lives in their namespace, so lookup happens when the template is
        // instantiated. A new record type needs just its own overload there.
        ReadRecord(Reader(v, path), out);
    }

private:
    const Json& j_;
    std::string path_;
};

void ReadRecord(const Reader& r, Eqipment& e) {
    r.Read("type", e.type);
    r.Read("level", e.level);
}

void ReadRecord(const Reader& r, Improvement& i) { r.Read("type", i.type); }

void ReadRecord(const Reader& r, VisualItem& i) {
    r.Read("id", i.id);
    r.Read("isViewed", i.isViewed);
}

void ReadRecord(const Reader& r, Visual& v) {
    r.Read("type", v.type);
    r.Read("availableItemList", v.availableItemList);
    r.Read("activeItemId", v.activeItemId);
    r.Read("level", v.level);
}

void ReadRecord(const Reader& r, TimerObject& t) {
    r.Read("TypeTimer", t.TypeTimer);
    r.Read("TimeStart", t.TimeStart);
    r.Read("TimeEnd", t.TimeEnd);
    r.Read("TimerProperties", t.TimerProperties);
}

void ReadRecord(const Reader& r, InfoData& d) {
    r.Read("Sex", d.Sex);
    r.Read("Skin", d.Skin);
    r.Read("Nick", d.Nick);
    r.Read("IsMigrated", d.IsMigrated);
    r.Read("IsLanguageInited", d.IsLanguageInited);
    r.Read("StartVersion", d.StartVersion);
    r.Read("isNewUser19", d.isNewUser19);
}

void ReadRecord(const Reader& r, StatisticData& d) {
// The reading half of the statistic list, using the same text for the key as the writer.
#define X(name) r.Read(#name, d.name);
    TAPCAST_STATISTIC_FIELDS(X)
#undef X
}

// These three open the one-key objects that the ProgressData writer wraps around its lists.
void ReadRecord(const Reader& r, EquipmentProgressData& d) { r.Read("EqipmentList", d.EqipmentList); }
void ReadRecord(const Reader& r, VisualProgressData& d) { r.Read("VisualList", d.VisualList); }
void ReadRecord(const Reader& r, ImprovementsProgressData& d) { r.Read("ImprovementList", d.ImprovementList); }

void ReadRecord(const Reader& r, PrestigeProgressData& d) {
    r.Read("PrestigeIndex", d.PrestigeIndex);
    r.Read("PrestigeActivatedList", d.PrestigeActivatedList);
}

void ReadRecord(const Reader& r, ProgressData& d) {
    r.Read("IsFirstSession", d.IsFirstSession);
    r.Read("IsBannerUsed", d.IsBannerUsed);
    r.Read("IsSelectCharacterActive", d.IsSelectCharacterActive);
    r.Read("CurrentLevel", d.CurrentLevel);
    r.Read("CurrentLevelProgress", d.CurrentLevelProgress);
    r.Read("RankIndex", d.RankIndex);
    r.Read("LocationIndex", d.LocationIndex);
    r.Read("Equipments", d.Equipments);
    r.Read("Visuals", d.Visuals);
    r.Read("Improvements", d.Improvements);
    r.Read("PrestigeProgressData", d.PrestigeProgressData);
    r.Read("HairColorList", d.HairColorList);
    r.Read("CurrentHairColor", d.CurrentHairColor);
    r.Read("ViewersCount", d.ViewersCount);
    r.Read("SubscribersCount", d.SubscribersCount);
    r.Read("SponsorsCount", d.SponsorsCount);
    r.Read("Friendliness", d.Friendliness);
    r.Read("Charisma", d.Charisma);
    r.Read("Aggression", d.Aggression);
    r.Read("StreamBonusTimeCoef", d.StreamBonusTimeCoef);
    r.Read("CurrentStreamTime", d.CurrentStreamTime);
    r.Read("ActiveStreamCount", d.ActiveStreamCount);
    r.Read("TapCount", d.TapCount);
    r.Read("ActiveGameId", d.ActiveGameId);
    r.Read("StreamsIncomePercTotal", d.StreamsIncomePercTotal);
    r.Read("IsFinished", d.IsFinished);
    r.Read("PositivePerfomanceCount", d.PositivePerfomanceCount);
    r.Read("IsRateUsDeactivated", d.IsRateUsDeactivated);
    r.Read("UsedLocationIndexes", d.UsedLocationIndexes);
    r.Read("IsFirstInterstitialShown", d.IsFirstInterstitialShown);
    r.Read("IsRateGameWasAvailable", d.IsRateGameWasAvailable);
    r.Read("IsSlotMachineUsed", d.IsSlotMachineUsed);
    r.Read("IsAnyNewVisualOpened", d.IsAnyNewVisualOpened);
    r.Read("SavedVipPlayDay", d.SavedVipPlayDay);
    r.Read("BlockFreeSpinTimeSec", d.BlockFreeSpinTimeSec);
    r.Read("SlotMachineAdsDailyCapCount", d.SlotMachineAdsDailyCapCount);
}

void ReadRecord(const Reader& r, BasePlayerResource& res) {
    // The expected name is also the starting value, so a record with no $type passes the check.
    // Any other name throws, which rejects the whole save instead of dropping that one resource.
    std::string type = kResourceTypeName;
    r.Read("$type", type);
    if (type != kResourceTypeName) Reader::Fail(r.Member("$type"), "unknown resource record \"" + type + "\"");
    r.Read("resourceType", res.resourceType);
    r.Read("count", res.count);
}

void ReadRecord(const Reader& r, ResourcesData& d) { r.Read("playerResources", d.playerResources); }

void ReadRecord(const Reader& r, TimersData& d) {
    r.Read("Timers", d.Timers);
    r.Read("NewSaveTime", d.NewSaveTime);
}

void ReadRecord(const Reader& r, PlayerSettingsData& d) {
    r.Read("NoAds", d.NoAds);
    r.Read("NoAds2", d.NoAds2);
    r.Read("IsInterstitialBlocked", d.IsInterstitialBlocked);
    r.Read("IsFreeReward", d.IsFreeReward);
    r.Read("HadPurchases", d.HadPurchases);
    r.Read("isSubscriptionActive", d.isSubscriptionActive);
    r.Read("MusicVolume", d.MusicVolume);
    r.Read("SoundVolume", d.SoundVolume);
    r.Read("Vibration", d.Vibration);
    r.Read("Language", d.Language);
}

// The root record. Its keys must match those set in ToJsonText, and a section missing from the
// text keeps the defaults of its struct.
void ReadRecord(const Reader& r, SaveData& d) {
    r.Read("LastSaveSynchronizedTime", d.LastSaveSynchronizedTime);
    r.Read("LastSaveStartSession", d.LastSaveStartSession);
    r.Read("InfoData", d.InfoData);
    r.Read("StatisticData", d.StatisticData);
    r.Read("ProgressData", d.ProgressData);
    r.Read("ResourcesData", d.ResourcesData);
    r.Read("TimersData", d.TimersData);
    r.Read("PlayerSettingsData", d.PlayerSettingsData);
}

// Nesting depth outside strings, so a hostile text is refused before the parser recurses into it.
bool DepthWithin(std::string_view text, int limit) {
    // Counts open brackets. With a limit of 2, [[1]] passes and [[[1]]] is refused at its third
    // bracket.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so an escaped quote does not end the string.
            // Without this, brackets in the rest of that string would be counted as nesting.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') inString = true;
        else if (c == '{' || c == '[') {
            if (++depth > limit) return false;
        } else if (c == '}' || c == ']') {
            // Brackets are not matched by kind or balance here; a malformed text that passes is
            // left for the parser to reject.
            --depth;
        }
    }
    return true;
}

}  // namespace

// The ordered JSON type keeps insertion order, so members appear in the text in the order they are
// set here and in the ToJson overloads.
std::string ToJsonText(const SaveData& d) {
    Json j = Json::object();
    j["LastSaveSynchronizedTime"] = d.LastSaveSynchronizedTime;
    j["LastSaveStartSession"] = d.LastSaveStartSession;
    j["InfoData"] = ToJson(d.InfoData);
    j["StatisticData"] = ToJson(d.StatisticData);
    j["ProgressData"] = ToJson(d.ProgressData);
    j["ResourcesData"] = ToJson(d.ResourcesData);
    j["TimersData"] = ToJson(d.TimersData);
    j["PlayerSettingsData"] = ToJson(d.PlayerSettingsData);
    return j.dump();
}

// Reports every failure the same way: false, with the reason in *error when the caller passed a
// pointer.
bool FromJsonText(std::string_view text, SaveData& record, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    // Has to come before the parse, as it limits the nesting the parser will meet.
    if (!DepthWithin(text, MaxRecordDepth)) return fail("saved record nested deeper than allowed");
    try {
        const Json j = Json::parse(text);
        // Filled separately so a failure halfway through cannot leave record half old and half
        // new. Members missing from the text keep the defaults this fresh object starts with.
        SaveData read;
        ReadRecord(Reader(j, ""), read);
        record = std::move(read);
        return true;
    } catch (const std::exception& e) {
        return fail(e.what());
    }
}

}  // namespace PlayerSaveData::SaveData
