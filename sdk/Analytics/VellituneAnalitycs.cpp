/*
 * Queues analytics events, posts them in batches and keeps unsent ones in the preferences across
 * runs. Init restores saved properties and events, then starts a one-second Tick that calls Flush
 * and saves what changed. SendEvent and TrackRevenue take a snapshot with NewEvent and queue it
 * through AddEvent; SendBatch adds device and user identifiers to a copy just before sending, so
 * the saved queue does not receive them. An event's status is 0 while it waits and 1 while a
 * request carries it; it leaves the queue when the server accepts it or the cap drops it.
 */
#include "sdk/Analytics/VellituneAnalitycs.h"

#include <algorithm>
#include <cfenv>
#include <charconv>
#include <chrono>
#include <cmath>
#include <sstream>

#include <unistd.h>

#include "data/save/SPlayerPrefs.h"
#include "engine/Application.h"
#include "engine/Crypto.h"
#include "engine/Debug.h"
#include "engine/DeviceClock.h"
#include "engine/Preferences.h"
#include "engine/Text.h"
#include "engine/Time.h"
#include "engine/WebRequest.h"
#include "sdk/Analytics/AdjustAnalytics.h"
#include "sdk/Analytics/AmplitudeAnalytics.h"
#include "sdk/Analytics/AnalyticsManager.h"
#include "sdk/GDPR/UserPrivacy.h"
#include "sdk/Scripts/KestrovaLocator.h"
#include "sdk/Scripts/KestrovaSettings.h"
#include "sdk/Scripts/WWWLoader.h"

namespace Kestrova::Analytics {

namespace {

// Whole seconds of the device's clock, which can move backwards; SendBatch allows for that.
int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(engine::DeviceClock::UtcNow().time_since_epoch())
        .count();
}

void Info(const std::string& message) {
    engine::Debug::Log("Vellitune: " + message);
}

void Later(float seconds, Action action) {
    KestrovaLocator::getPlugin()->ExecuteWithDelay(seconds, std::move(action));
}

// "scheme://host[:port]" of an address, lower-cased; "" when it has none.
std::string HostOf(const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos) return "";
    const auto start = scheme + 3;
    const auto end = url.find_first_of("/?#", start);
    // The authority stops at the first slash, question mark or hash, or runs to the end. A port
    // stays in it, so the same host on another port compares as different.
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Anything up to the last @ is user information, not host, and must not take part in the
    // comparison.
    if (const auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    return engine::ToLower(url.substr(0, scheme)) + "://" + engine::ToLower(authority);
}

std::string DeviceName() {
    char name[256] = {};
    // The buffer starts zeroed and the call may fill all but its last byte, so even a cut-off name
    // ends in a zero.
    if (gethostname(name, sizeof name - 1) != 0) return "";
    return name;
}

// A missing entry reads as "", so callers cannot tell it from a stored empty text.
std::string StoredText(const char* suffix) {
    return SPlayerPrefs::TryGetString(VellituneAnalitycs::Key(suffix)).value_or("");
}

void StoreText(const char* suffix, const std::string& value) {
    // Identifiers stay out of the plain preferences; the write reaches storage with the next save.
    SPlayerPrefs::SetStored(VellituneAnalitycs::Key(suffix), SPlayerPrefs::Encrypt(value));
}

double RoundHalfEven2(double seconds) {
    const int mode = std::fegetround();
    // nearbyint follows the thread's rounding mode, so the mode is set for this one step and put
    // back afterwards. Ties go to the even digit: 0.125 becomes 12.5, then 12, giving 0.12, while
    // 0.375 becomes 37.5, then 38, giving 0.38.
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(seconds * 100.0) / 100.0;
    std::fesetround(mode);
    return rounded;
}

// The record's text is written here rather than through a document: the same bytes the library makes
// (no spaces, bad UTF-8 replaced), at a fraction of the work. Anything unusual still goes through it.
void AppendValue(std::string& out, const std::string& text,
                 nlohmann::json::error_handler_t badBytes = nlohmann::json::error_handler_t::replace) {
    // The first pass writes nothing, so the fallback can still hand the whole text to the library
    // without leaving a half-written value in the output.
    std::size_t escapes = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Control characters, DEL and bytes outside ASCII need escaping or a UTF-8 check. The cast
        // matters: with a signed char, bytes from 0x80 up would be negative and count as below
        // 0x20.
        if (byte < 0x20 || byte >= 0x7F) {
            out += nlohmann::ordered_json(text).dump(-1, ' ', false, badBytes);
            return;
        }
        if (c == '"' || c == '\\') ++escapes;
    }
    out += '"';
    if (escapes == 0) {
        out += text;
    } else {
        std::size_t from = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] != '"' && text[i] != '\\') continue;
            out.append(text, from, i - from);
            out += '\\';
            // The next piece starts at the escaped character itself, which is therefore copied
            // after its backslash. For a"b the pieces are a, a backslash, then "b.
            from = i;
        }
        out.append(text, from, std::string::npos);
    }
    out += '"';
}

void AppendValue(std::string& out, int64_t number) {
    // The longest int64_t, the minimum with its sign, takes 20 characters, so the conversion
    // cannot run out of room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

// Without this overload an int would convert equally well to int64_t, bool or double, and the call
// would be ambiguous.
void AppendValue(std::string& out, int number) {
    AppendValue(out, static_cast<int64_t>(number));
}

void AppendValue(std::string& out, bool flag) {
    out += flag ? "true" : "false";
}

void AppendValue(std::string& out, double number) {
    // A shortcut for the common zero. Negative zero has a text of its own and goes to the library,
    // as do NaN and infinity, which it writes as null.
    if (number == 0.0 && !std::signbit(number)) {
        out += "0.0";
        return;
    }
    out += nlohmann::ordered_json(number).dump();
}

// The key is written without escaping, so it must be a plain literal. The type of the value picks
// the AppendValue overload; first leaves out the comma after the opening brace.
template <typename T>
void Field(std::string& out, const char* key, const T& value, bool first = false) {
    if (!first) out += ',';
    out += '"';
    out += key;
    out += "\":";
    AppendValue(out, value);
}

}  // namespace

// ---- records ----

void Tuple::SetValue(const nlohmann::ordered_json& value) {
    // Only the member for the new type is written; the others keep what they held, and type says
    // which one counts. Integers are tested first, so 5 gets type 0 and 5.0 gets type 1.
    if (value.is_number_integer()) {
        longValue = value.get<int64_t>();
        type = 0;
    } else if (value.is_number_float()) {
        doubleValue = value.get<double>();
        type = 1;
    } else if (value.is_boolean()) {
        boolValue = value.get<bool>();
        type = 2;
    } else {
        // Null, arrays and objects have no type of their own: they become their JSON text, so null
        // is kept as the string "null".
        stringValue = value.is_string() ? value.get<std::string>() : value.dump();
        type = 3;
    }
}

std::string Tuple::Text() const {
    // Bad UTF-8 in a property is refused here as the library refuses it.
    constexpr auto strict = nlohmann::json::error_handler_t::strict;
    // All four value members are written whatever the type, because Init reads each back by name.
    std::string out = "{\"key\":";
    AppendValue(out, key, strict);
    out += ",\"stringValue\":";
    AppendValue(out, stringValue, strict);
    Field(out, "longValue", longValue);
    Field(out, "doubleValue", doubleValue);
    Field(out, "boolValue", boolValue);
    Field(out, "type", type);
    out += '}';
    return out;
}

nlohmann::ordered_json Tuple::GetValue() const {
    switch (type) {
        case 0:
            return longValue;
        case 1:
            return doubleValue;
        case 2:
            return boolValue;
        // An unknown type, which a stored record may hold, counts as text; UserPropertiesText
        // treats it the same way.
        default:
            return stringValue;
    }
}

// Has the same keys in the same order as AppendText. A new field belongs in both, and in FromJson
// too if it must survive a restart.
nlohmann::ordered_json VellituneEvent::ToJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["status"] = status;
    j["euid"] = euid;
    j["uuid"] = uuid;
    j["device_id"] = device_id;
    j["user_id"] = user_id;
    j["is_test"] = is_test;
    j["session_id"] = session_id;
    j["session_counter"] = session_counter;
    j["playing_time_in_game"] = playing_time_in_game;
    j["event_name"] = event_name;
    j["event_time"] = event_time;
    j["event_upload_time"] = event_upload_time;
    j["install_time"] = install_time;
    j["first_launch_time"] = first_launch_time;
    j["bundle_id"] = bundle_id;
    j["is_rooted"] = is_rooted;
    j["platform"] = platform;
    j["os"] = os;
    j["os_version"] = os_version;
    j["gaid"] = gaid;
    j["idfa"] = idfa;
    j["country"] = country;
    j["language"] = language;
    j["has_consent"] = has_consent;
    j["att_status"] = att_status;
    j["appsflyer_device_id"] = appsflyer_device_id;
    j["amplitude_device_id"] = amplitude_device_id;
    j["referrer"] = referrer;
    j["lib_version"] = lib_version;
    j["start_version"] = start_version;
    j["version"] = version;
    j["revenue"] = revenue;
    j["product_id"] = product_id;
    j["validation_data"] = validation_data;
    j["device_model"] = device_model;
    j["device_name"] = device_name;
    j["device_carrier"] = device_carrier;
    j["event_properties"] = event_properties;
    j["user_properties"] = user_properties;
    return j;
}

// The status comes in as an argument so that SaveQueue can write 0 for an event in flight without
// touching the live record. The two property fields already hold JSON and are written as strings,
// so {"a":1} goes out as "{\"a\":1}".
void VellituneEvent::AppendText(std::string& out, int shownStatus) const {
    out += '{';
    Field(out, "status", shownStatus, true);
    Field(out, "euid", euid);
    Field(out, "uuid", uuid);
    Field(out, "device_id", device_id);
    Field(out, "user_id", user_id);
    Field(out, "is_test", is_test);
    Field(out, "session_id", session_id);
    Field(out, "session_counter", session_counter);
    Field(out, "playing_time_in_game", playing_time_in_game);
    Field(out, "event_name", event_name);
    Field(out, "event_time", event_time);
    Field(out, "event_upload_time", event_upload_time);
    Field(out, "install_time", install_time);
    Field(out, "first_launch_time", first_launch_time);
    Field(out, "bundle_id", bundle_id);
    Field(out, "is_rooted", is_rooted);
    Field(out, "platform", platform);
    Field(out, "os", os);
    Field(out, "os_version", os_version);
    Field(out, "gaid", gaid);
    Field(out, "idfa", idfa);
    Field(out, "country", country);
    Field(out, "language", language);
    Field(out, "has_consent", has_consent);
    Field(out, "att_status", att_status);
    Field(out, "appsflyer_device_id", appsflyer_device_id);
    Field(out, "amplitude_device_id", amplitude_device_id);
    Field(out, "referrer", referrer);
    Field(out, "lib_version", lib_version);
    Field(out, "start_version", start_version);
    Field(out, "version", version);
    Field(out, "revenue", revenue);
    Field(out, "product_id", product_id);
    Field(out, "validation_data", validation_data);
    Field(out, "device_model", device_model);
    Field(out, "device_name", device_name);
    Field(out, "device_carrier", device_carrier);
    Field(out, "event_properties", event_properties);
    Field(out, "user_properties", user_properties);
    out += '}';
}

std::string VellituneEvent::Text() const {
    std::string out;
    out.reserve(1024);
    // Uses the real status, so a record on its way to the server carries 1.
    AppendText(out, status);
    return out;
}

// Tolerates damaged input: a key that is absent or of the wrong type leaves the member at its
// default. Identifiers and upload time are not read back, because SendBatch sets them anew for
// each attempt.
std::optional<VellituneEvent> VellituneEvent::FromJson(const nlohmann::json& j) {
    if (!j.is_object()) return std::nullopt;
    VellituneEvent e;
    const auto text = [&j](const char* key, std::string& out) {
        if (auto it = j.find(key); it != j.end() && it->is_string()) out = it->get<std::string>();
    };
    const auto integer = [&j](const char* key, auto& out) {
        if (auto it = j.find(key); it != j.end() && it->is_number_integer())
            out = it->get<std::decay_t<decltype(out)>>();
    };
    text("euid", e.euid);
    // The euid is how a finished request finds its event in the queue, so a record without one is
    // refused.
    if (e.euid.empty()) return std::nullopt;
    text("session_id", e.session_id);
    integer("session_counter", e.session_counter);
    // Accepts any number, since a whole value may have been stored without a fraction.
    if (auto it = j.find("playing_time_in_game"); it != j.end() && it->is_number())
        e.playing_time_in_game = it->get<double>();
    text("event_name", e.event_name);
    integer("event_time", e.event_time);
    text("bundle_id", e.bundle_id);
    text("platform", e.platform);
    text("os", e.os);
    text("os_version", e.os_version);
    text("country", e.country);
    text("language", e.language);
    if (auto it = j.find("has_consent"); it != j.end() && it->is_boolean()) e.has_consent = it->get<bool>();
    if (auto it = j.find("att_status"); it != j.end() && it->is_boolean()) e.att_status = it->get<bool>();
    text("lib_version", e.lib_version);
    text("start_version", e.start_version);
    text("version", e.version);
    if (auto it = j.find("revenue"); it != j.end() && it->is_number()) e.revenue = it->get<double>();
    text("device_model", e.device_model);
    text("event_properties", e.event_properties);
    text("user_properties", e.user_properties);
    return e;
}

// ---- the client ----

VellituneAnalitycs::VellituneAnalitycs() = default;
VellituneAnalitycs::~VellituneAnalitycs() {
    *alive_ = false;
}

// Values gather here until the next non-banner TrackRevenue takes them all and clears the set;
// setting a key twice keeps the later value.
void VellituneAnalitycs::SetImpressionEventDataParam(const std::string& key,
                                                     const nlohmann::ordered_json& value) {
    if (!impressionEventDataParameters) impressionEventDataParameters = AnalyticsDictionary::object();
    (*impressionEventDataParameters)[key] = value;
}

std::string VellituneAnalitycs::Hash(int64_t eventUploadTime, const std::string& salt,
                                     const std::string& euid) {
    // The three parts are joined without separators: time 1700000000, salt "s" and euid "e" hash
    // the text "1700000000se". The time must equal the event_upload_time in the same record, so
    // SendBatch uses one variable for both.
    return engine::Crypto::Sha256Hex(std::to_string(eventUploadTime) + salt + euid);
}

void VellituneAnalitycs::Init(bool allowPersonalized, bool /*isNewUser*/) {
    if (isInited) return;
    collectPersonalData = allowPersonalized;
    // Written on the first run only, so it keeps naming the version the player started with after
    // updates.
    if (!engine::Preferences::HasKey(Key(VellituneAnalitycs::_amStartVersion))) {
        engine::Preferences::SetString(Key(VellituneAnalitycs::_amStartVersion),
                                       engine::Application::version());
    }
    // Until this time is stored, ReadyToSend holds back every batch; events still queue up
    // meanwhile.
    if (!engine::Preferences::HasKey(Key(VellituneAnalitycs::_amInstallTimeFromServerApi)))
        RequestWorldTime();
    // With exceptions turned off, missing or broken text parses to a discarded value, which fails
    // the is_object test below and leaves the list empty.
    const auto props = nlohmann::json::parse(
        engine::Preferences::GetString(Key(VellituneAnalitycs::_amUserProperties)), nullptr, false);
    if (props.is_object() && props.contains("UserProperties") && props["UserProperties"].is_array()) {
        for (const auto& t : props["UserProperties"]) {
            if (!t.is_object() || !t.contains("key") || !t["key"].is_string()) continue;
            Tuple tuple;
            tuple.key = t["key"].get<std::string>();
            tuple.type = t.value("type", 3);
            tuple.stringValue = t.value("stringValue", std::string());
            tuple.longValue = t.value("longValue", int64_t{0});
            tuple.doubleValue = t.value("doubleValue", 0.0);
            tuple.boolValue = t.value("boolValue", false);
            // SetUserProperty cannot add a key twice, so a repeat can only come from the stored
            // list. The flag moves UserPropertiesText to its slower path.
            for (const Tuple& known : userProperties)
                if (known.key == tuple.key) propertyKeysRepeat_ = true;
            userProperties.push_back(std::move(tuple));
        }
        // The event text and the saved text are separate caches, and both must be rebuilt from the
        // loaded list.
        userPropertiesDirty_ = true;
        savedPropertiesDirty_ = true;
    }
    const auto queue = nlohmann::json::parse(
        engine::Preferences::GetString(Key(VellituneAnalitycs::_amEvents)), nullptr, false);
    if (queue.is_object() && queue.contains("toSendQueue") && queue["toSendQueue"].is_array()) {
        for (const auto& item : queue["toSendQueue"]) {
            if (auto e = VellituneEvent::FromJson(item)) {
                // No request from an earlier run can still report back, so each restored event
                // waits again.
                e->status = 0;
                toSendQueue.push_back(std::move(*e));
            }
        }
        engine::Debug::Log("From cache loaded " + std::to_string(toSendQueue.size()) + " events.");
    }
    // Set after the restore: SetUserProperty and SendEvent ignore calls made before this point.
    isInited = true;
    Info("inited!");
    // The delayed calls below hold only a weak reference. It expires when the object and its
    // alive_ member are destroyed, and the calls then return before touching any member.
    std::weak_ptr<bool> alive = alive_;
    Later(2.0f, [this, alive] {
        if (alive.expired()) return;
        Info("caching...");
        // The order matters: NewEvent reads attStatus and the session counter, so both are updated
        // before session_start is built.
        CacheIds();
        IncreaseSessionId();
        SendEvent("session_start");
    });
    // Tick schedules its own successor, so a second start would leave two chains running side by
    // side.
    if (!ticking_) {
        ticking_ = true;
        Later(1.0f, [this, alive] {
            if (!alive.expired()) Tick();
        });
    }
}

void VellituneAnalitycs::CacheIds() {
    // An empty text, not an absent one: ReadyToSend asks only whether the lookup has taken place,
    // so a device without an advertising id can still send.
    cachedAdvId = std::string();
    const std::string stored = StoredText(VellituneAnalitycs::_amUserUuid);
    cachedUuid = stored.empty() ? engine::Encoding::NewGuid() : stored;
    // The native SDK's ids name the device: they are taken only with consent.
    if (collectPersonalData) {
        std::istringstream lines(KestrovaLocator::getPlugin()->GetUserIds());
        std::string line;
        int index = 0;
        // Lines count by position and the label before the first colon is ignored. With nothing
        // stored, "a: 12" followed by "b: 34" gives cachedUuid "12" and cachedAdvId "34". A line
        // without a colon yields nothing but still uses up its position.
        while (std::getline(lines, line)) {
            const auto colon = line.find(':');
            const std::string value = colon == std::string::npos
                                          ? std::string()
                                          : std::string(engine::Trim(line.substr(colon + 1)));
            // An id that was stored earlier wins over the native one, so the uuid stays the same
            // between runs.
            if (index == 0 && stored.empty() && !value.empty()) cachedUuid = value;
            if (index == 1 && !value.empty()) cachedAdvId = value;
            ++index;
        }
    }
    StoreText(VellituneAnalitycs::_amUserUuid, cachedUuid);
    attStatus = true;
    // Opens the first gate in ReadyToSend; cachedUuid must be settled by now.
    idsCached_ = true;
}

void VellituneAnalitycs::SetUserProperties(const AnalyticsDictionary& dict) {
    if (!dict.is_object()) return;
    for (const auto& [key, value] : dict.items()) SetUserProperty(key, value);
}

void VellituneAnalitycs::SetUserProperty(const std::string& title, const nlohmann::ordered_json& value) {
    // Properties set before Init are dropped, not remembered.
    if (!isInited) return;
    auto it = std::find_if(userProperties.begin(), userProperties.end(),
                           [&title](const Tuple& t) { return t.key == title; });
    if (it != userProperties.end()) {
        // The same value again changes nothing to save: most properties are set again and again.
        Tuple next = *it;
        // The copy keeps the members that SetValue leaves alone, so comparing all five finds real
        // changes only. Going from 5 to 5.0 counts as one, since the type moves from 0 to 1.
        next.SetValue(value);
        if (next.type == it->type && next.longValue == it->longValue && next.doubleValue == it->doubleValue &&
            next.boolValue == it->boolValue && next.stringValue == it->stringValue)
            return;
        *it = std::move(next);
        // The cached texts run parallel to userProperties, and an empty one tells SaveQueue to
        // write it again. An index past their end belongs to a property that was never saved, so
        // there is nothing to clear.
        const auto index = static_cast<std::size_t>(it - userProperties.begin());
        if (index < savedTupleTexts_.size()) savedTupleTexts_[index].clear();
    } else {
        userProperties.emplace_back(title, value);
    }
    userPropertiesDirty_ = true;
    savedPropertiesDirty_ = true;
    // Properties are stored together with the queue, so this flag is what makes the next Tick save
    // them.
    queueDirty_ = true;
}

// Returns the cached text and rebuilds it only after a change. The reference shows later rebuilds
// too, so NewEvent copies it into the event.
const std::string& VellituneAnalitycs::UserPropertiesText() {
    if (userPropertiesDirty_) {
        if (propertyKeysRepeat_) {
            // A stored list naming a key twice: the document keeps its first place and last value.
            nlohmann::ordered_json j = nlohmann::ordered_json::object();
            for (const Tuple& t : userProperties) j[t.key] = t.GetValue();
            userPropertiesText_ = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        } else {
            std::string& out = userPropertiesText_;
            out.clear();
            out += '{';
            for (const Tuple& t : userProperties) {
                // A length above 1 means something follows the opening brace, so the first entry
                // gets no comma: level 3 and vip true give {"level":3,"vip":true}.
                if (out.size() > 1) out += ',';
                AppendValue(out, t.key);
                out += ':';
                switch (t.type) {
                    case 0:
                        AppendValue(out, t.longValue);
                        break;
                    case 1:
                        AppendValue(out, t.doubleValue);
                        break;
                    case 2:
                        AppendValue(out, t.boolValue);
                        break;
                    default:
                        AppendValue(out, t.stringValue);
                        break;
                }
            }
            out += '}';
        }
        userPropertiesDirty_ = false;
    }
    return userPropertiesText_;
}

// Takes effect at sending, not at queuing: SendBatch reads the stored id for each record, and only
// with consent, so events already waiting go out with the newest id.
void VellituneAnalitycs::SetCustomerUserID(const std::string& id) {
    StoreText(VellituneAnalitycs::_amUserId, id);
}

void VellituneAnalitycs::IncreaseSessionId() {
    engine::Preferences::SetInt(
        Key(VellituneAnalitycs::_amSessionCounter),
        engine::Preferences::GetInt(Key(VellituneAnalitycs::_amSessionCounter), 0) + 1);
}

// Adds the time passed since the previous call, then moves the mark, so no stretch counts twice.
// With 10.0 stored, the mark at 100 and now at 102.5, it stores 12.5; another call at the same
// moment adds 0.
void VellituneAnalitycs::SaveGameplayTime() {
    const double now = engine::Time::unscaledTime();
    const float stored = engine::Preferences::GetFloat(Key(VellituneAnalitycs::_amGameplayTime), 0.0f);
    engine::Preferences::SetFloat(Key(VellituneAnalitycs::_amGameplayTime),
                                  stored + static_cast<float>(now - lastInGameSavedGameTime));
    lastInGameSavedGameTime = now;
}

// Takes a snapshot of the state at this moment, so later changes do not alter a queued event. The
// identifiers are left out here and added by SendBatch.
VellituneEvent VellituneAnalitycs::NewEvent(const std::string& name, const AnalyticsDictionary* properties) {
    // Comes first so that the playing time read below includes the stretch up to this event.
    SaveGameplayTime();
    const UserPrivacy& privacy = KestrovaLocator::UserPrivacyData();
    VellituneEvent e;
    e.euid = engine::Encoding::NewGuid();
    e.bundle_id = engine::Application::identifier();
    e.os = engine::Application::platform();
    // A negative value means not asked yet. The answer is kept for the whole run, the fallback 0
    // included.
    if (VellituneEvent::androidSdkVersionCached < 0)
        VellituneEvent::androidSdkVersionCached = AnalyticsManager::GetAndroidSdkVersionOr(0);
    e.os_version = std::to_string(VellituneEvent::androidSdkVersionCached);
    std::string country = privacy.country();
    // toupper is defined only for unsigned char values and EOF, hence the parameter type.
    std::transform(country.begin(), country.end(), country.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    e.country = country;
    e.language = engine::Application::systemLanguage();
    e.has_consent = privacy.canShowPersonalizedAds();
    e.version = engine::Application::version();
    e.device_model = engine::Application::platform();
    e.event_name = name;
    e.session_id = sessionGuid();
    e.session_counter = engine::Preferences::GetInt(Key(VellituneAnalitycs::_amSessionCounter), 0);
    e.playing_time_in_game =
        RoundHalfEven2(engine::Preferences::GetFloat(Key(VellituneAnalitycs::_amGameplayTime), 0.0f));
    e.event_time = UnixNow();
    e.lib_version = LibVersion;
    e.start_version = engine::Preferences::GetString(Key(VellituneAnalitycs::_amStartVersion), e.version);
    e.att_status = attStatus;
    e.user_properties = UserPropertiesText();
    // A null pointer or a dictionary that is not an object leaves event_properties at its default.
    if (properties && properties->is_object()) {
        e.event_properties = properties->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return e;
}

void VellituneAnalitycs::SendEvent(const std::string& name) {
    if (!isInited) return;
    AddEvent(NewEvent(name, nullptr));
}

void VellituneAnalitycs::SendEvent(const std::string& name, const AnalyticsDictionary& properties) {
    if (!isInited) return;
    AddEvent(NewEvent(name, &properties));
}

void VellituneAnalitycs::AddEvent(VellituneEvent e) {
    engine::Debug::Log("Vellitune event: " + e.event_name);
    toSendQueue.push_back(std::move(e));
    // A setting below 1 counts as 1.
    const std::size_t cap = static_cast<std::size_t>(std::max(1, KestrovaSettings::Get().vellituneQueueCap));
    std::size_t dropped = 0;
    // While the service is away the oldest waiting events give way, so the queue never outgrows its cap.
    for (auto it = toSendQueue.begin(); toSendQueue.size() > cap && it != toSendQueue.end();) {
        // Events in flight are passed over, because their callbacks still need to find them. With
        // a cap of 3 and statuses 1, 0, 0, 0 the second event goes and three remain. If every
        // event is in flight, the loop ends with the queue above its cap until requests finish.
        if (it->status == 0) {
            it = toSendQueue.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    if (dropped > 0) Info("queue full, dropped " + std::to_string(dropped) + " oldest events");
    queueDirty_ = true;
}

void VellituneAnalitycs::TrackRevenue(const std::string& item, double revenue, const std::string& currency,
                                      const std::string& title, const std::string& /*category*/) {
    // Zero revenue is accepted and recorded; only negative amounts are turned away.
    if (!isInited || revenue < 0.0) return;
    // A banner earns beside the full-screen ad on screen: it never takes that ad's impression data.
    AnalyticsDictionary parameters = AnalyticsDictionary::object();
    if (title == "af_banner") {
        parameters["ad_type"] = "banner";
    } else {
        if (impressionEventDataParameters) parameters = *impressionEventDataParameters;
        // Impression data describes a single ad, so it is used once and must not leak into the
        // next revenue event.
        impressionEventDataParameters.reset();
    }
    // Written after the impression data, so these three replace entries of the same name.
    parameters["network"] = item;
    parameters["revenue"] = revenue;
    parameters["currency"] = currency;
    VellituneEvent e = NewEvent(title, &parameters);
    // The amount stands both in the properties and in the record's own field, which NewEvent does
    // not fill.
    e.revenue = revenue;
    AddEvent(std::move(e));
}

const std::string& VellituneAnalitycs::sessionGuid() {
    // Made on first use and the same for the rest of the process, whatever happens to the session
    // counter.
    static const std::string guid = engine::Encoding::NewGuid();
    return guid;
}

std::string VellituneAnalitycs::ServerUrl() {
    return KestrovaSettings::Get().vellituneServerUrl;
}

// Three things must be known before any record leaves: the uuid, the install time from the time
// service and, with consent, the outcome of the advertising id lookup.
bool VellituneAnalitycs::ReadyToSend() const {
    if (!idsCached_ || cachedUuid.empty()) return false;
    if (engine::Preferences::GetString(Key(VellituneAnalitycs::_amInstallTimeFromServerApi)).empty())
        return false;
    return !collectPersonalData || cachedAdvId.has_value();
}

void VellituneAnalitycs::Tick() {
    std::weak_ptr<bool> alive = alive_;
    // The next tick is booked before the work, so an early return in Flush cannot end the chain.
    Later(1.0f, [this, alive] {
        if (!alive.expired()) Tick();
    });
    Flush();
    // Runs after Flush, so changes made while sending are saved in the same tick.
    if (queueDirty_) SaveQueue();
}

void VellituneAnalitycs::Flush() {
    if (!engine::Preferences::HasKey(Key(VellituneAnalitycs::_amInstallTimeFromReferrerLib))) {
        // Asked again on every call until a positive time arrives; the stored key then ends the
        // asking.
        const int64_t referrerTime = KestrovaLocator::getPlugin()->GetReferrerInstallTime();
        if (referrerTime > 0) {
            engine::Preferences::SetString(Key(VellituneAnalitycs::_amInstallTimeFromReferrerLib),
                                           std::to_string(referrerTime));
            Info("set first install time from referrer lib: " + std::to_string(referrerTime));
        }
    }
    // One batch at a time: nothing new starts while a request is open, an identifier or install
    // time is missing, or the pause after a failure still runs.
    if (inFlight_ > 0 || !ReadyToSend() || engine::Time::unscaledTime() < nextSendAt_) return;
    SendBatch();
}

void VellituneAnalitycs::SendBatch() {
    const KestrovaSettings& settings = KestrovaSettings::Get();
    const std::string serverUrl = ServerUrl();
    const std::string serverHost = HostOf(serverUrl);
    const std::string worldInstall =
        engine::Preferences::GetString(Key(VellituneAnalitycs::_amInstallTimeFromServerApi));
    const std::string referrerInstall =
        engine::Preferences::GetString(Key(VellituneAnalitycs::_amInstallTimeFromReferrerLib));
    const int batch = std::max(1, settings.vellituneBatchSize);
    std::weak_ptr<bool> alive = alive_;
    batchFailed_ = false;
    for (VellituneEvent& queued : toSendQueue) {
        // Flush lets this run only with no request open, so the count starts at 0 and the batch
        // size limits it directly. Events beyond it wait for a later Flush.
        if (inFlight_ >= batch) break;
        if (queued.status != 0) continue;
        queued.status = 1;
        const int64_t uploadTime = UnixNow();
        // If the clock was set back since the event was made, its time is lowered so that it never
        // lies after its upload: event time 1000 and upload time 940 give 940. The cached text
        // holds the old time and must be written again.
        if (uploadTime < queued.event_time) {
            queued.event_time = uploadTime;
            queued.savedText.clear();
        }
        // Everything below goes into a copy, so identifiers do not reach the queue or its saved
        // text.
        VellituneEvent wire = queued;
        wire.event_upload_time = uploadTime;
        // The referrer's install time is preferred when known; first_launch_time keeps the time
        // service's value in either case.
        wire.install_time = referrerInstall.empty() ? worldInstall : referrerInstall;
        wire.first_launch_time = worldInstall;
        wire.uuid = cachedUuid;
        // Without consent these fields keep their defaults. The uuid above is sent either way.
        if (collectPersonalData) {
            wire.gaid = cachedAdvId.value_or("");
            wire.device_id = engine::Application::deviceUniqueIdentifier();
            wire.device_name = DeviceName();
            wire.user_id = StoredText(VellituneAnalitycs::_amUserId);
            wire.referrer = KestrovaLocator::getPlugin()->GetReferrer();
            // The cast gives null when there is no such back end, and the field then stays as it
            // was.
            if (auto* adjust =
                    dynamic_cast<AdjustAnalytics*>(AnalyticsFactory::GetWrapperFor(AnalyticsNetwork::Adjust)))
                wire.appsflyer_device_id = adjust->GetDeviceId();
            if (auto* amplitude = dynamic_cast<AmplitudeAnalytics*>(
                    AnalyticsFactory::GetWrapperFor(AnalyticsNetwork::Amplitude)))
                wire.amplitude_device_id = amplitude->GetDeviceId();
        }
        // Must follow the last change to the record, since this text is what gets posted.
        const std::string json = wire.Text();
        // The event carries identifiers: the log names it only.
        Info("Flush " + wire.event_name + " / " + wire.euid);
        auto request = engine::WebRequest::Post(
            serverUrl, {{"event", json}, {"hash", Hash(uploadTime, settings.vellituneSalt, wire.euid)}});
        request->timeout = WWWLoader::TimeoutSeconds(settings.vellituneRequestTimeout);
        // The callback gets copies, not a reference to the event: the queue may shift or lose
        // entries before the reply.
        const std::string euid = wire.euid;
        const std::string name = wire.event_name;
        request->completed = [this, alive, euid, name, serverHost](engine::WebRequest& r) {
            if (alive.expired()) return;
            --inFlight_;
            const long code = r.responseCode();
            // The final address must have the configured scheme, host and port. A login page that
            // a network puts in the way can answer 200 too, and taking that for success would lose
            // the event.
            const bool accepted =
                !r.isNetworkError() && code >= 200 && code < 300 && HostOf(r.effectiveUrl()) == serverHost;
            // Looked up by euid because positions change as other replies and the cap remove
            // events.
            auto it = std::find_if(toSendQueue.begin(), toSendQueue.end(),
                                   [&euid](const VellituneEvent& e) { return e.euid == euid; });
            if (accepted) {
                if (it != toSendQueue.end()) toSendQueue.erase(it);
            } else {
                // Waits again under the same euid. If the server had received the event and only
                // the reply was lost, it gets the event a second time.
                if (it != toSendQueue.end()) it->status = 0;
                batchFailed_ = true;
                Info("Unable to send " + name + " / " + euid + ", cache it: " +
                     (r.error().empty() ? "HTTP " + std::to_string(code) + " from " + HostOf(r.effectiveUrl())
                                        : r.error()));
            }
            queueDirty_ = true;
            // Only the last reply of a batch decides about the pause, and one failure among them
            // is enough.
            if (inFlight_ == 0) {
                if (batchFailed_) {
                    // Starting from 0, repeated failures wait 5, 10, 20, 40, 80, 160 and then 300
                    // seconds; a batch without failures resets this to none.
                    backoffSeconds_ = std::clamp(backoffSeconds_ * 2.0, 5.0, 300.0);
                    nextSendAt_ = engine::Time::unscaledTime() + backoffSeconds_;
                } else {
                    backoffSeconds_ = 0.0;
                    nextSendAt_ = 0.0;
                }
            }
        };
        // Counted before the request starts, so the callback always lowers a number that already
        // includes it.
        ++inFlight_;
        request->SendWebRequest();
    }
    queueDirty_ = true;
}

void VellituneAnalitycs::SaveQueue() {
    // Each event is written out once; a save joins the texts, so a full queue costs no frame.
    std::size_t length = 0;
    for (VellituneEvent& e : toSendQueue) {
        // The text can be kept while the status changes because it always says 0. Any other change
        // to a queued event must clear savedText, as SendBatch does for the time.
        if (e.savedText.empty()) e.AppendText(e.savedText, 0);  // kept waiting: a send may not arrive
        length += e.savedText.size() + 1;
    }
    std::string queue = "{\"toSendQueue\":[";
    queue.reserve(queue.size() + length + 2);  // one allocation for the whole text
    bool first = true;
    for (const VellituneEvent& e : toSendQueue) {
        if (!first) queue += ',';
        queue += e.savedText;
        first = false;
    }
    queue += "]}";
    // Each property is written out when it changed; the saved text joins them.
    if (savedPropertiesDirty_) {
        // New properties are appended, so growing the list adds empty texts at the end and the
        // older ones keep their places.
        savedTupleTexts_.resize(userProperties.size());
        std::size_t propertiesLength = 0;
        for (std::size_t i = 0; i < userProperties.size(); ++i) {
            std::string& text = savedTupleTexts_[i];
            if (text.empty()) {
                text = userProperties[i].Text();
            }
            // The extra 1 allows for a comma; the 2 below is for the closing brackets.
            propertiesLength += text.size() + 1;
        }
        savedPropertiesText_ = "{\"UserProperties\":[";
        savedPropertiesText_.reserve(savedPropertiesText_.size() + propertiesLength + 2);
        for (std::size_t i = 0; i < savedTupleTexts_.size(); ++i) {
            if (i > 0) savedPropertiesText_ += ',';
            savedPropertiesText_ += savedTupleTexts_[i];
        }
        savedPropertiesText_ += "]}";
        savedPropertiesDirty_ = false;
    }
    engine::Preferences::SetString(Key(VellituneAnalitycs::_amUserProperties), savedPropertiesText_);
    // The joined text is made again at each save: the store takes it over rather than copying it.
    engine::Preferences::SetString(Key(VellituneAnalitycs::_amEvents), std::move(queue));
    queueDirty_ = false;
}

// Keeps trying until the time service gives a usable time, which is then stored and not asked for
// again.
void VellituneAnalitycs::RequestWorldTime() {
    std::weak_ptr<bool> alive = alive_;
    WWWLoader::Load(
        KestrovaSettings::Get().worldTimeUrl + "/api/timezone/Etc/UTC", 5.0f,
        [this, alive](const WWWLoaderResult& result) {
            if (alive.expired()) return;
            // Stays 0 on a failed request, broken JSON or a missing field, so all of these end in
            // the same retry.
            int64_t unixtime = 0;
            if (result.Status == WWWLoaderResultStatus::Success) {
                const auto j = nlohmann::json::parse(result.Result, nullptr, false);
                if (j.is_object() && j.contains("unixtime") && j["unixtime"].is_number_integer()) {
                    unixtime = j["unixtime"].get<int64_t>();
                }
            }
            if (unixtime > 0) {
                engine::Preferences::SetString(Key(VellituneAnalitycs::_amInstallTimeFromServerApi),
                                               std::to_string(unixtime));
                Info("install time loaded: " + std::to_string(unixtime));
                // The install time may have been the last thing holding events back, so sending is
                // tried at once.
                Flush();
                return;
            }
            // The next attempt comes 20 seconds later, without a limit on their number.
            Later(20.0f, [this, alive] {
                if (!alive.expired()) RequestWorldTime();
            });
        });
}

// The app may not come back from a pause, so this tries to send and then stores everything. Events
// just sent are saved as waiting; if the process ends before the reply, the next run sends them
// again.
void VellituneAnalitycs::OnPause() {
    if (!isInited) return;
    Flush();
    SaveGameplayTime();
    // Done even when nothing is marked as changed, and before Save, which has to come last to take
    // in the values set here.
    SaveQueue();
    (void)engine::Preferences::Save();
}

}  // namespace Kestrova::Analytics
