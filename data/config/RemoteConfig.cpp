/*
 * Keeps the game's tunable settings: a table of built-in defaults, an allowed range for the number
 * and text keys, and the current values in engine::Preferences. CopyIntoPreferences moves fetched
 * values into the preferences after a range check, and the getters read them back from there,
 * dropping a stored value that is out of range. The type of a key's default decides how it is
 * stored: bools as 0 or 1, floats as whole thousandths. The two price texts need one more step:
 * UpdateSpinPricesRoot and UpdateStorePrices parse them into spinPricesRoot and storePacks, which
 * the price getters read. Those updates must therefore run after each copy, or the price getters
 * go on answering from the earlier parse.
 */
#include "data/config/RemoteConfig.h"

#include <cctype>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <set>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Json.h"
#include "engine/Preferences.h"
#include "platform/RemoteConfigClient.h"

namespace RemoteConfig {

namespace {

// The comma after 30 is not strict JSON; this text depends on ParseSpinPrices removing trailing
// commas before it parses.
constexpr const char* kSpinPricesDefault = R"({"SpinPrices":[{"spin1":10,"spin5":20,"spin10":30,}]})";

// Builds the default as the same JSON text a fetched value would hold, so ParseStorePacks handles
// both alike.
std::string ClothesShopPricesDefault() {
    engine::Json root;
    root["Packs"] = engine::Json::array();
    const std::pair<const char*, int> packs[] = {{"Deep", 120},  {"Zombie", 75}, {"Vampire", 75},
                                                 {"Sensey", 75}, {"Spider", 75}, {"Pika", 75},
                                                 {"Muerto", 75}, {"Joke", 75},   {"Orlaine", 90}};
    for (const auto& [type, price] : packs) root["Packs"].push_back({{"Type", type}, {"Price", price}});
    root["Items"] = engine::Json::array();
    const std::pair<const char*, std::vector<int>> items[] = {
        {"Body", {101, 102, 103, 104, 105, 106, 107, 108, 109}},
        {"Hair", {101, 102, 103, 104, 105, 107, 108, 109}},
        {"Face", {101, 104}},
        {"Glass", {101, 106, 108, 109}},
        {"Neck", {101, 105}},
        {"Hands", {101, 102, 103, 105, 106, 107, 108}},
        {"Pants", {101, 102, 103, 104, 105, 106, 107, 108, 109}},
        {"Shoes", {101, 102, 103, 104, 105, 106, 107, 108, 109}},
    };
    // Ids are written as quoted text ("101") while prices are plain numbers; IntMember reads both
    // forms. Every item costs 15 here, so one that needs its own price needs its own handling in
    // this loop.
    for (const auto& [type, ids] : items)
        for (int id : ids)
            root["Items"].push_back({{"Type", type}, {"Id", std::to_string(id)}, {"Price", 15}});
    return root.dump();
}

std::string OffersParamsDefault() {
    // Status is passed on as the text "true" or "false", not as a JSON boolean, so whatever reads
    // it has to compare strings.
    auto offer = [](const char* name, int priority, int interval, int level, int capping,
                    const char* status) {
        return engine::Json{
            {"Name", name},           {"OfferPriority", priority},  {"OfferMinInterval", interval},
            {"OfferMinLevel", level}, {"Offer24HCapping", capping}, {"Status", status}};
    };
    auto type = [](const char* name, int priority, int interval, engine::Json offers) {
        return engine::Json{
            {"Name", name}, {"TypePriority", priority}, {"TypeMinInterval", interval}, {"Offers", offers}};
    };
    engine::Json packs = engine::Json::array();
    packs.push_back(offer("BeginnerPack", 1, 6000, 2, 2, "true"));
    const char* packOffers[] = {"PackOfferDeep",   "PackOfferZombie", "PackOfferVampire",
                                "PackOfferSensey", "PackOfferSpider", "PackOfferPika",
                                "PackOfferMuerto", "PackOfferJoke",   "PackOfferOrlaine"};
    // BeginnerPack already holds priority 1, so the packs follow from 2: PackOfferDeep gets 2 and
    // PackOfferOrlaine, at i = 8, gets 10. The bound 9 must match the length of packOffers.
    for (int i = 0; i < 9; ++i) packs.push_back(offer(packOffers[i], i + 2, 6000, 5, 1, "true"));
    engine::Json types = engine::Json::array();
    types.push_back(type("Packs", 2, 300, packs));
    types.push_back(
        type("Sponsors", 3, 60, engine::Json::array({offer("NewSponsor", 1, 300, 2, 0, "true")})));
    types.push_back(
        type("Conferences", 4, 60, engine::Json::array({offer("ConferenceInvite", 1, 300, 2, 0, "true")})));
    types.push_back(type("Subscribers", 5, 60,
                         engine::Json::array({offer("NewSub", 1, 300, 2, 0, "true"),
                                              offer("NewDonation", 2, 300, 2, 0, "true"),
                                              offer("SubQuestion", 3, 300, 2, 0, "false")})));
    engine::Json root;
    root["Screens"] = engine::Json::array({engine::Json{{"Name", "Main"}, {"Types", types}}});
    return root.dump();
}

// Linear search by exact name. The pointer leads into the static table of defaults(), so it stays
// valid after the call; null means the key is unknown.
const RemoteConfig::Default* FindDefault(std::string_view key) {
    for (const auto& [name, value] : RemoteConfig::defaults())
        if (name == key) return &value;
    return nullptr;
}

// The values the game can run on, per key: numbers within [min, max], texts of at most max bytes. A value
// outside is a mistake on the service's side (a difficulty of -1000 would stop income for good): it is not
// stored, the built-in default applies, and it is reported once. Keys whose every value has a meaning ("0
// or less switches it off", "any other value") keep their whole range on that side.
struct Range {
    // Both ends are inclusive. Float keys are bounded in their real unit, not in the thousandths
    // they are stored as.
    double min;
    double max;
};

// A double holds every 32-bit integer exactly, so these bounds lose nothing. Even a key with the
// whole range still refuses a fetched 64-bit number that would not fit an int32_t.
constexpr double kAnyLow = std::numeric_limits<int32_t>::min();
constexpr double kAnyHigh = std::numeric_limits<int32_t>::max();
constexpr double kDay = 86400;
constexpr double kJsonText = 64 * 1024;

// A key without a row here counts as unbounded. A new int key therefore needs a row even if all
// its values are meaningful, because this check is also what keeps the narrowing in
// CopyIntoPreferences within 32 bits.
std::optional<Range> RangeOf(std::string_view key) {
    static const std::pair<std::string_view, Range> ranges[] = {
        {"offline_bonus_mode", {kAnyLow, 3}},
        {"offline_bonus_min_interval", {0, 30 * kDay}},
        {"offline_bonus_max_interval", {1, 30 * kDay}},
        {"offline_bonus_notif_time", {kAnyLow, 30 * kDay}},
        {"int_min_interval", {0, kDay}},
        {"int_level_start", {0, 100000}},
        {"conf_reward_mode", {0, 1}},
        {"joint_stream_price", {0, 1000000}},
        {"joint_stream_mode", {kAnyLow, kAnyHigh}},
        {"roulette_spin_mode", {0, 2}},
        {"roulette_rv_interval", {0, 7 * kDay}},
        {"roulette_rv_daily_cap", {0, 1000}},
        {"spin_prices", {0, kJsonText}},
        {"beginner_pack_strt", {kAnyLow, 100000}},
        {"beginner_pack_offer_strt", {kAnyLow, kAnyHigh}},
        {"beginner_pack_offer_sale_time", {0, 365 * kDay}},
        {"beginner_pack_repeat_interval", {0, 365 * kDay}},
        {"test_streamer", {kAnyLow, kAnyHigh}},
        {"forced_no_internet", {kAnyLow, kAnyHigh}},
        {"offer_min_interval", {0, kDay}},
        {"offers_inactivity_interval", {0, kDay}},
        {"offers_params", {0, kJsonText}},
        {"shop_transition_cooldown", {0, 3600}},
        {"shop_mode", {kAnyLow, kAnyHigh}},
        {"clothes_shop_prices", {0, kJsonText}},
        {"event_mode", {0, 64}},
        {"show_banner", {kAnyLow, 100000}},
        {"difficulty", {0.01, 100}},
    };
    for (const auto& [name, range] : ranges)
        if (name == key) return range;
    return std::nullopt;  // booleans: both values are fine
}

// For text keys the value passed in is the length in bytes, not the content.
bool InRange(std::string_view key, double value) {
    const std::optional<Range> range = RangeOf(key);
    if (!range) return true;
    return std::isfinite(value) && value >= range->min && value <= range->max;
}

// One warning per key and value, however often it is read or fetched.
void WarnOutOfRange(std::string_view key, const std::string& value, const char* where) {
    // Lasts for the whole run and holds "key=shown text". The place (stored or fetched) is not
    // part of the entry, so a value reported once as fetched is not reported again as stored. Two
    // long texts with the same first 40 bytes and the same length also count as one.
    static std::set<std::string> warned;
    std::string shown =
        value.size() > 40 ? value.substr(0, 40) + "... (" + std::to_string(value.size()) + " bytes)" : value;
    if (!warned.insert(std::string(key) + "=" + shown).second) return;
    const std::optional<Range> range = RangeOf(key);
    char bounds[96] = "";
    if (range) std::snprintf(bounds, sizeof bounds, " (allowed %g to %g)", range->min, range->max);
    engine::Debug::LogWarning("RemoteConfig: the " + std::string(where) + " value of " + std::string(key) +
                              ", " + shown + ", is out of range" + bounds + "; the built-in default applies");
}

// A 32-bit integer member written as a number or as a quoted number.
int32_t IntMember(const engine::Json& object, const char* name) {
    // An absent or null member reads as 0 rather than failing, so a price left out of an entry
    // becomes 0.
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) return 0;
    if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        std::size_t used = 0;
        // std::stoll also throws on a number too large for long long. It stops at the first
        // character that is not a digit, so the check of used is what refuses "12abc". Both Parse
        // functions catch these exceptions together with JsonError.
        const long long v = std::stoll(s, &used);  // throws on no digits
        if (used != s.size() || v < std::numeric_limits<int32_t>::min() ||
            v > std::numeric_limits<int32_t>::max())
            throw engine::JsonError(name, "\"" + s + "\" is not a 32-bit integer");
        return static_cast<int32_t>(v);
    }
    if (!it->is_number_integer()) throw engine::JsonError(name, "not an integer");
    const int64_t v = it->get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        throw engine::JsonError(name, "out of the 32-bit range");
    return static_cast<int32_t>(v);
}

// Absent or null gives an empty text, while a member of another type throws and so fails the whole
// parse.
std::string StringMember(const engine::Json& object, const char* name) {
    const auto it = object.find(name);
    if (it == object.end() || it->is_null()) return "";
    if (!it->is_string()) throw engine::JsonError(name, "not a string");
    return it->get<std::string>();
}

// Indexed by the visualType of GetItemPrice. The order fixes which number means which type, the
// spelling must match the "Type" texts of the price list, and the bound 8 in GetItemPrice must
// follow the length.
constexpr const char* kVisualTypeNames[] = {"Body", "Hair",  "Face",  "Glass",
                                            "Neck", "Hands", "Pants", "Shoes"};

// Gives a value as log and backup text; a missing value becomes an empty text. Bools arrive here
// as int32_t and print as 1 or 0, a form SaveDevPrefs can read back.
std::string ValueText(const std::optional<RemoteConfig::Value>& value) {
    if (!value) return "";
    if (const auto* i = std::get_if<int32_t>(&*value)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&*value)) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(*f));
        return buffer;
    }
    return std::get<std::string>(*value);
}

}  // namespace

// The exact type of each entry matters, since the code branches on the alternative held:
// int32_t{0} is a number, false a switch, and 20.0f is kept as 20000. Changing the type of a key
// changes how values already stored on devices are read. The table is built on the first call.
const std::vector<std::pair<std::string, RemoteConfig::Default>>& RemoteConfig::defaults() {
    static const std::vector<std::pair<std::string, Default>> table = {
        {"offline_bonus_mode", int32_t{3}},
        {"offline_bonus_min_interval", int32_t{60}},
        {"offline_bonus_max_interval", int32_t{1200}},
        {"offline_bonus_notif_time", int32_t{0}},
        {"int_min_interval", int32_t{45}},
        {"int_level_start", int32_t{9}},
        {"conf_reward_mode", int32_t{0}},
        {"int_new_donation", true},
        {"int_sub_question", true},
        {"int_conf_reward", true},
        {"int_new_sub", true},
        {"int_new_level", true},
        {"int_offline_bonus", true},
        {"int_shop_closed", false},
        {"int_wardrobe_closed", false},
        {"joint_stream_price", int32_t{10}},
        {"joint_stream_mode", int32_t{2}},
        {"roulette_spin_mode", int32_t{0}},
        {"roulette_rv_interval", int32_t{28800}},
        {"roulette_rv_daily_cap", int32_t{3}},
        {"spin_prices", std::string(kSpinPricesDefault)},
        {"beginner_pack_strt", int32_t{0}},
        {"beginner_pack_offer_strt", int32_t{0}},
        {"beginner_pack_offer_sale_time", int32_t{86400}},
        {"beginner_pack_repeat_interval", int32_t{172800}},
        {"test_streamer", int32_t{99}},
        {"forced_no_internet", int32_t{0}},
        {"offer_min_interval", 20.0f},
        {"offers_inactivity_interval", 0.5f},
        {"offers_params", OffersParamsDefault()},
        {"shop_transition_cooldown", 10.0f},
        {"shop_mode", int32_t{1}},
        {"clothes_shop_prices", ClothesShopPricesDefault()},
        {"event_mode", std::string()},
        {"show_banner", int32_t{1}},
        {"difficulty", 1.0f},
    };
    return table;
}

// Rounds down, not to nearest: 1.2345 gives 1234 and -0.0005 gives -1. NaN gives 0, and results
// beyond 32 bits stop at the nearest limit, because casting such a double to int32_t is undefined.
// For example, 3000000 becomes 2147483647, which reads back as about 2147483.6.
int32_t RemoteConfig::ToThousandths(double value) {
    if (std::isnan(value)) return 0;
    const double scaled = std::floor(value * 1000.0);
    if (scaled >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (scaled <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(scaled);
}

// Meant for int and bool keys. An unknown key gives -1, which a caller can't tell from a stored
// -1. For a float key the result would be the raw thousandths, such as 1500 for 1.5; GetFloatValue
// converts them.
int32_t RemoteConfig::GetValue(std::string_view key) {
    const Default* def = FindDefault(key);
    if (def == nullptr) {
        engine::Debug::LogError("RemoteConfig: Key not found!");
        return -1;
    }
    const std::string name(key);
    // Has to come before HasKey: a value dropped here then counts as absent, and the default is
    // written in its place in the same call.
    DropOutOfRange(name, *def);
    if (!engine::Preferences::HasKey(name)) {
        // The first read stores the default. A later change of the table therefore doesn't reach a
        // device that has already read the key this way, until a fetch overwrites it or the key is
        // deleted.
        if (const auto* i = std::get_if<int32_t>(def)) engine::Preferences::SetInt(name, *i);
        if (const auto* b = std::get_if<bool>(def)) engine::Preferences::SetInt(name, *b ? 1 : 0);
    }
    return engine::Preferences::GetInt(name, 0);
}

// Reads any key in its own type, with bools returned as int32_t 0 or 1. Unlike GetValue it doesn't
// write the default to the preferences, so an absent key stays absent.
std::optional<RemoteConfig::Value> RemoteConfig::GetValueObject(std::string_view key) {
    const Default* def = FindDefault(key);
    if (def == nullptr) {
        engine::Debug::LogError("RemoteConfig: Key not found!");
        return std::nullopt;
    }
    const std::string name(key);
    DropOutOfRange(name, *def);
    if (const auto* i = std::get_if<int32_t>(def)) return Value{engine::Preferences::GetInt(name, *i)};
    if (const auto* b = std::get_if<bool>(def)) return Value{engine::Preferences::GetInt(name, *b ? 1 : 0)};
    // The default takes the same way through thousandths as a stored value, so both have the same
    // precision: 0.5 becomes 500 and comes back as 0.5.
    if (const auto* f = std::get_if<float>(def))
        return Value{static_cast<float>(engine::Preferences::GetInt(name, ToThousandths(*f))) / 1000.0f};
    return Value{engine::Preferences::GetString(name, std::get<std::string>(*def))};
}

// A value stored out of range (by an earlier version, or by hand) is removed, so the default applies.
void RemoteConfig::DropOutOfRange(const std::string& name, const Default& def) {
    if (!engine::Preferences::HasKey(name)) return;
    std::string shown;
    bool bad = false;
    // Bool keys match none of these branches, so bad stays false and they are kept.
    if (std::holds_alternative<int32_t>(def)) {
        const int32_t v = engine::Preferences::GetInt(name, 0);
        bad = !InRange(name, v);
        shown = std::to_string(v);
    } else if (std::holds_alternative<float>(def)) {
        // Divided as a double on purpose: a stored 10 for difficulty gives exactly the 0.01 of its
        // lower bound, while the float nearest to 0.01 lies just below it and would be dropped.
        const double v = engine::Preferences::GetInt(name, 0) / 1000.0;
        bad = !InRange(name, v);
        shown = ValueText(Value{static_cast<float>(v)});
    } else if (std::holds_alternative<std::string>(def)) {
        const std::string v = engine::Preferences::GetString(name, "");
        bad = !InRange(name, static_cast<double>(v.size()));
        shown = v;
    }
    if (!bad) return;
    WarnOutOfRange(name, shown, "stored");
    engine::Preferences::DeleteKey(name);
}

// def is returned for an unknown key or one whose default is not a float. For a known float key
// with nothing stored, the result is the table's default, not def.
float RemoteConfig::GetFloatValue(std::string_view key, float def) {
    const std::optional<Value> value = GetValueObject(key);
    if (value) {
        if (const auto* f = std::get_if<float>(&*value)) return *f;
    }
    return def;
}

// A negative result, including the -1 GetValue gives for an unknown key, is turned into mode 0.
int32_t RemoteConfig::GetRouletteSpinType() {
    const int32_t value = GetValue("roulette_spin_mode");
    return value < 0 ? 0 : value;
}

// Looks at the first entry of the list and ignores later ones. With the built-in text, "spin5"
// gives 20. The result is -1 for an unknown id or while no list has been parsed, but 0 when the
// entry lacks that price, so callers must tell the two apart.
int32_t RemoteConfig::GetSpinPrice(std::string_view iapId) {
    const SpinPricesRoot& root = spinPricesRoot;
    if (!root.SpinPrices || root.SpinPrices->empty()) return -1;
    const SpinPrice& first = root.SpinPrices->front();
    if (iapId == "spin1") return first.spin1;
    if (iapId == "spin5") return first.spin5;
    if (iapId == "spin10") return first.spin10;
    return -1;
}

// Type and id must both match, since ids repeat between types: 101 exists for all eight in the
// defaults. visualType 2 with id 104 looks for "Face" and 104 and finds 15. If an item is listed
// twice, the first one counts. def covers an index outside 0 to 7, an unlisted item and prices not
// yet parsed.
int32_t RemoteConfig::GetItemPrice(int visualType, int32_t id, int32_t def) {
    const std::optional<StorePacks>& packs = storePacks;
    if (!packs || visualType < 0 || visualType >= 8) return def;
    const std::string_view typeName = kVisualTypeNames[visualType];
    for (const StoreItem& item : packs->Items)
        if (item.Id == id && item.Type == typeName) return item.Price;
    return def;
}

// Returns a copy, so callers may change it without touching the shared prices; it is empty until
// UpdateStorePrices has succeeded once.
std::vector<StorePack> RemoteConfig::GetPacks() {
    return storePacks ? storePacks->Packs : std::vector<StorePack>{};
}
std::vector<StoreItem> RemoteConfig::GetItems() {
    return storePacks ? storePacks->Items : std::vector<StoreItem>{};
}

// All or nothing: one bad entry gives nullopt for the whole text, with the reason in error if that
// pointer is not null. Exceptions thrown while reading members don't leave this method.
std::optional<SpinPricesRoot> RemoteConfig::ParseSpinPrices(const std::string& text, std::string* error) {
    const std::optional<engine::Json> json =
        engine::ParseJson(engine::WithoutTrailingCommas(text), error, 16);
    if (!json) return std::nullopt;
    try {
        if (!json->is_object()) throw engine::JsonError("", "not an object");
        SpinPricesRoot root;
        const auto list = json->find("SpinPrices");
        // An object without the list, or with null for it, still parses successfully. It then
        // replaces earlier prices, after which GetSpinPrice answers -1.
        if (list != json->end() && !list->is_null()) {
            if (!list->is_array()) throw engine::JsonError("SpinPrices", "not a list");
            // Done before the loop so that an empty list is present but empty, distinct from an
            // absent one.
            root.SpinPrices.emplace();
            for (const engine::Json& entry : *list) {
                if (!entry.is_object()) throw engine::JsonError("SpinPrices", "an entry is not an object");
                root.SpinPrices->push_back(SpinPrice{IntMember(entry, "spin1"), IntMember(entry, "spin5"),
                                                     IntMember(entry, "spin10")});
            }
        }
        return root;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

// Same contract as ParseSpinPrices, but the text is parsed as it stands, without removing trailing
// commas. An entry without "Type" is accepted with an empty type, which no name in
// kVisualTypeNames matches.
std::optional<StorePacks> RemoteConfig::ParseStorePacks(const std::string& text, std::string* error) {
    const std::optional<engine::Json> json = engine::ParseJson(text, error, 16);
    if (!json) return std::nullopt;
    try {
        if (!json->is_object()) throw engine::JsonError("", "not an object");
        StorePacks packs;
        // Returns a pointer into json, or null when the member is absent or null, so a text with
        // just one of the two lists is accepted and the other stays empty.
        auto list = [&](const char* name) -> const engine::Json* {
            const auto it = json->find(name);
            if (it == json->end() || it->is_null()) return nullptr;
            if (!it->is_array()) throw engine::JsonError(name, "not a list");
            return &*it;
        };
        if (const engine::Json* items = list("Items")) {
            for (const engine::Json& e : *items) {
                if (!e.is_object()) throw engine::JsonError("Items", "an entry is not an object");
                packs.Items.push_back(
                    StoreItem{StringMember(e, "Type"), IntMember(e, "Id"), IntMember(e, "Price")});
            }
        }
        if (const engine::Json* list2 = list("Packs")) {
            for (const engine::Json& e : *list2) {
                if (!e.is_object()) throw engine::JsonError("Packs", "an entry is not an object");
                packs.Packs.push_back(StorePack{StringMember(e, "Type"), IntMember(e, "Price")});
            }
        }
        return packs;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

void RemoteConfig::UpdateSpinPricesRoot() {
    const std::optional<Value> value = GetValueObject("spin_prices");
    // Points into value, so value has to live until the parse is done.
    const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
    if (text == nullptr) {
        engine::Debug::LogError("UpdateSpinPricesRoot error!");
        return;
    }
    std::string error;
    std::optional<SpinPricesRoot> parsed = ParseSpinPrices(*text, &error);
    if (!parsed) {
        // Same as the clothes-shop prices: keep what was there.
        engine::Debug::LogError("RemoteConfig: UpdateSpinPricesRoot parse error: " + error);
        return;
    }
    // Reached after a full parse, so a failure never leaves half-updated prices. The old list is
    // replaced as a whole, not merged.
    spinPricesRoot = std::move(*parsed);
}

// Works as UpdateSpinPricesRoot does. If the very first parse fails, storePacks stays unset and
// GetItemPrice hands back its callers' def.
void RemoteConfig::UpdateStorePrices() {
    const std::optional<Value> value = GetValueObject("clothes_shop_prices");
    const std::string* text = value ? std::get_if<std::string>(&*value) : nullptr;
    if (text == nullptr) {
        engine::Debug::LogError("RemoteConfig: UpdateStorePrices error!");
        return;
    }
    std::string error;
    std::optional<StorePacks> parsed = ParseStorePacks(*text, &error);
    if (!parsed) {
        engine::Debug::LogError("RemoteConfig: UpdateStorePrices parse error: " + error);
        return;
    }
    storePacks = std::move(*parsed);
}

// Reading goes through GetValueObject, so printing also deletes stored values that are out of
// range.
void RemoteConfig::PrintPrefs() {
    engine::Debug::Log("Print Prefs:");
    for (const auto& [key, def] : defaults())
        engine::Debug::Log(key + " = " + ValueText(GetValueObject(key)));
}

// Writes the current values to the ".bak" file first, then applies "key=value" lines from the ini
// file if there is one, so the backup shows the values before the override. Overridden price texts
// take effect at the next UpdateSpinPricesRoot or UpdateStorePrices.
void RemoteConfig::SaveDevPrefs() {
    const std::string path =
        engine::Files::Join(engine::Application::persistentDataPath(), "firebase_remote.ini");
    engine::Debug::Log("RemoteConfig: SAVE development config at " + path + ".bak");
    {
        // Opened for appending, so each call adds another full set of lines. The block closes the
        // file before the ini file is looked at.
        std::ofstream backup(path + ".bak", std::ios::app);
        for (const auto& [key, def] : defaults()) {
            std::string text = ValueText(GetValueObject(key));
            // The format has one line per key, so a line break inside a text would split its
            // entry.
            for (char& c : text)
                if (c == '\n' || c == '\r') c = ' ';
            backup << key << "=" << text << "\n";
        }
    }
    engine::Debug::Log("RemoteConfig: CHECK development config at " + path);
    if (!engine::Files::Exists(path)) return;
    engine::Debug::Log("RemoteConfig: USE development config at " + path);
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // Splits at the first '=', so a text value may contain further ones. Lines without '=' or
        // with an unknown key are skipped, and of two lines for one key the later wins.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        const std::string text = line.substr(eq + 1);
        const Default* def = FindDefault(key);
        if (def == nullptr) continue;
        try {
            std::size_t used = 0;
            if (std::holds_alternative<int32_t>(*def)) {
                // The whole text must be the number: "12 " or "12abc" is skipped. The key's own
                // range is not checked here; the next getter call drops a value outside it.
                const long long v = std::stoll(text, &used);
                if (used != text.size() || v < std::numeric_limits<int32_t>::min() ||
                    v > std::numeric_limits<int32_t>::max())
                    continue;
                engine::Preferences::SetInt(key, static_cast<int32_t>(v));
                engine::Debug::Log("Dev Value for key " + key + " = " + std::to_string(v));
            } else if (std::holds_alternative<float>(*def)) {
                const double v = std::stod(text, &used);
                if (used != text.size()) continue;
                engine::Preferences::SetInt(key, ToThousandths(v));
                engine::Debug::Log("Dev Value for key " + key + " = " + text);
            } else if (std::holds_alternative<bool>(*def)) {
                std::string lower = text;
                for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                // Any text other than "1" or "true" in whatever case switches the key off, so
                // "yes" counts as off.
                const bool on = text == "1" || lower == "true";
                engine::Preferences::SetInt(key, on ? 1 : 0);
                engine::Debug::Log("Dev Value for key " + key + " = " + (on ? "True" : "False"));
            } else {
                engine::Preferences::SetString(key, text);
                engine::Debug::Log("Dev Value for key " + key + " = " + text);
            }
        } catch (const std::exception&) {
            // Text that is not the default's number type is skipped.
        }
    }
}

// A fetched value out of range is not stored; what an earlier fetch stored for the key goes too, so the
// built-in default applies rather than a value the service no longer sends.
void RemoteConfig::Reject(const std::string& key, const std::string& shown) {
    WarnOutOfRange(key, shown, "fetched");
    engine::Preferences::DeleteKey(key);
}

// Does nothing before a fetch has been marked as done. It updates just the preferences, not the
// parsed prices.
void RemoteConfig::CopyIntoPreferences() {
    if (!isFetched_) return;
    const platform::RemoteConfigClient& client = platform::RemoteConfigClient::DefaultInstance();
    try {
        // The try block surrounds the whole loop: an exception ends the copy at that key, and
        // values stored before it remain.
        for (const std::string& key : client.Keys()) {
            const Default* def = FindDefault(key);
            if (def == nullptr) continue;  // keys only the service knows are ignored
            if (std::holds_alternative<int32_t>(*def)) {
                const std::optional<int64_t> v = client.GetInt64(key);
                // When the client has no usable value, the key is skipped and what is stored
                // stays, unlike an out-of-range value, which Reject deletes.
                if (!v) continue;
                // Checked on the 64-bit value before narrowing: 4294967297 cast to 32 bits would
                // become 1 and look valid.
                if (!InRange(key, static_cast<double>(*v))) {
                    Reject(key, std::to_string(*v));
                    continue;
                }
                const int32_t stored = static_cast<int32_t>(*v);
                engine::Preferences::SetInt(key, stored);
                engine::Debug::Log("Value for key " + key + " = " + std::to_string(stored));
            } else if (std::holds_alternative<bool>(*def)) {
                const std::optional<bool> v = client.GetBool(key);
                if (!v) continue;
                engine::Preferences::SetInt(key, *v ? 1 : 0);
                engine::Debug::Log("Value for key " + key + " = " + (*v ? "True" : "False"));
            } else if (std::holds_alternative<float>(*def)) {
                const std::optional<double> v = client.GetDouble(key);
                if (!v) continue;
                const float narrowed = static_cast<float>(*v);
                char buffer[64];
                std::snprintf(buffer, sizeof buffer, "%.4f", static_cast<double>(narrowed));
                // Checked as it will be read back: in thousandths.
                if (!InRange(key, ToThousandths(narrowed) / 1000.0) || !std::isfinite(*v)) {
                    Reject(key, std::isfinite(*v) ? std::string(buffer) : ValueText(Value{narrowed}));
                    continue;
                }
                engine::Debug::Log("Value for key " + key + " = " + buffer);
                engine::Preferences::SetInt(key, ToThousandths(narrowed));
            } else {
                const std::optional<std::string> v = client.GetString(key);
                if (!v) continue;
                if (!InRange(key, static_cast<double>(v->size()))) {
                    Reject(key, *v);
                    continue;
                }
                // Only the length has been checked. Malformed JSON is stored all the same and
                // shows up when one of the Update methods fails to parse it.
                engine::Preferences::SetString(key, *v);
                engine::Debug::Log("Value for key " + key + " = " + *v);
            }
        }
    } catch (const std::exception& e) {
        engine::Debug::LogError("FirebaseRemoteConfig.GetValue Error ");
        engine::Debug::LogError(e.what());
    }
}

// Resets the state in memory. The preferences and the set of warnings already given remain, so a
// test that expects a warning needs a key and value not reported earlier in the run.
void RemoteConfig::ResetForTests() {
    isFetched_ = false;
    hooked_ = false;
    spinPricesRoot = SpinPricesRoot{};
    storePacks.reset();
}

}  // namespace RemoteConfig
