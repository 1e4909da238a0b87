/*
 * Answers a set of Java-side SDK and consent calls from stored preferences, the process
 * environment and a little in-memory state. Register binds the Java method names to lambdas that
 * unpack loosely typed arguments and forward to the static methods below. Those methods first pass
 * through Check, which throws while failure is switched on, and then read preferences or append to
 * the mutex-guarded Records. The setters write the same preference keys the getters read, so a
 * value set on one side shows up in the next call on the other.
 */
#include "platform/NativeSdk.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "engine/Crypto.h"
#include "engine/Preferences.h"
#include "platform/JavaBridge.h"

namespace platform {

namespace {

// These strings are the storage format: renaming one leaves the values already stored under the
// old key unread. For kLocale and kUnderLaw the mere presence of the key matters too, since it
// switches off a fallback.
constexpr const char* kSim = "KestrovaNative.simCountry";
constexpr const char* kLocale = "KestrovaNative.localeCountry";
constexpr const char* kAllow = "KestrovaNative.allowPersonalization";
constexpr const char* kUnderLaw = "KestrovaNative.optgate.gdpr";
constexpr const char* kPersonalized = "KestrovaNative.optgate.personalized";
constexpr const char* kAsked = "KestrovaNative.optgate.asked";
constexpr const char* kUuid = "KestrovaNative.uuid";
constexpr const char* kGaid = "KestrovaNative.gaid";
constexpr const char* kReferrer = "KestrovaNative.referrer";
constexpr const char* kInstallTime = "KestrovaNative.referrerInstallTime";

// In-memory log of calls, lost when the process ends. Take the lock before touching the other
// members; the readers below hand out copies so that no reference outlives it.
struct Records {
    std::mutex lock;
    std::vector<NativeSdk::InitCall> inits;
    std::vector<std::vector<std::string>> events;
    int referrerReads = 0;
};

// Built on first use, so it is ready even for a caller that runs during static initialisation.
Records& R() {
    static Records records;
    return records;
}

// Atomic because Check reads it without holding the Records lock.
std::atomic<bool> failing{false};

// Comes first in every method reachable from Java, before anything is recorded or stored, so a
// failed call leaves no trace in the counters or lists.
void Check(const char* method) {
    if (failing.load()) throw JavaException(std::string("java.lang.UnsatisfiedLinkError: ") + method);
}

// A missing argument and one of another type both become "", so a short or oddly typed Java call
// does not throw here.
std::string StringArg(const JavaCall& call, std::size_t index) {
    if (index >= call.args.size()) return "";
    if (const auto* s = std::get_if<std::string>(&call.args[index])) return *s;
    return "";
}

std::string Upper(std::string s) {
    // The cast matters: toupper is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// "de_DE.UTF-8" -> "DE"; "" when the variable holds no territory.
std::string TerritoryOf(const char* value) {
    // getenv returns null for an unset variable, and a std::string cannot be built from null.
    if (!value) return "";
    std::string v = value;
    const auto underscore = v.find('_');
    // Two characters must follow the underscore: "en_US" gives 2 + 3 = 5, which fits its size of
    // 5, while "de_D" gives 5 against 4 and yields "". "C" has no underscore and yields "" too.
    if (underscore == std::string::npos || underscore + 3 > v.size()) return "";
    std::string code = v.substr(underscore + 1, 2);
    // Rejects numeric regions: "es_419" would otherwise give "41".
    if (!std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalpha(c) != 0; }))
        return "";
    return Upper(code);
}

std::string EnvironmentCountry() {
    std::string code = TerritoryOf(std::getenv("LC_ALL"));
    // LC_ALL wins only when it names a territory; with LC_ALL=C and LANG=fr_FR.UTF-8 the answer is
    // "FR".
    return code.empty() ? TerritoryOf(std::getenv("LANG")) : code;
}

// Creates the id on first request and stores it at once, so later calls and later runs return the
// same one until the preference is removed.
std::string IdFor(const char* key) {
    std::string id = engine::Preferences::GetString(key);
    if (id.empty()) {
        id = engine::Encoding::NewGuid();
        engine::Preferences::SetString(key, id);
    }
    return id;
}

}  // namespace

void NativeSdk::Register() {
    const std::string sdk = "com.kestrova.sdk.KestApplication";
    const std::string optgate = "com.kestrova.optgate.Manager";
    const std::string player = "com.corvel.player.CorvelPlayerActivity";
    // These two player handlers are registered only if the names are still free, so an earlier
    // registration is kept. The static objects make repeated calls return the same activity and
    // application.
    if (!JavaBridge::IsRegistered(player, "currentActivity")) {
        JavaBridge::Register(player, "currentActivity", [](const JavaCall&) {
            static const JavaObject activity = JavaObject::Make("android.app.Activity");
            return ToJava(activity);
        });
    }
    if (!JavaBridge::IsRegistered("android.app.Activity", "getApplication")) {
        JavaBridge::Register("android.app.Activity", "getApplication", [](const JavaCall&) {
            static const JavaObject application = JavaObject::Make("android.app.Application");
            return ToJava(application);
        });
    }
    JavaBridge::Register(sdk, "init", [](const JavaCall& call) {
        bool personalized = false;
        // The positions 3, 4 and 5 are the Java call's argument order. A missing or non-bool flag
        // counts as not personalized.
        if (call.args.size() > 3) {
            if (const auto* b = std::get_if<bool>(&call.args[3])) personalized = *b;
        }
        // Stays empty when the argument is missing or not a string, which keeps "no country given"
        // distinct from an empty country string.
        std::optional<std::string> country;
        if (call.args.size() > 4) {
            if (const auto* c = std::get_if<std::string>(&call.args[4])) country = *c;
        }
        return JavaValue(Init(personalized, country, StringArg(call, 5)));
    });
    JavaBridge::Register(sdk, "logEvent", [](const JavaCall& call) {
        std::vector<std::string> args;
        // Non-string arguments are kept as "" rather than skipped, so the recorded positions match
        // those of the call.
        for (std::size_t i = 0; i < call.args.size(); ++i) args.push_back(StringArg(call, i));
        LogEvent(args);
        return JavaValue();
    });
    JavaBridge::Register(sdk, "getUser", [](const JavaCall&) { return JavaValue(GetUser()); });
    JavaBridge::Register(sdk, "getReferrer", [](const JavaCall&) { return JavaValue(GetReferrer()); });
    JavaBridge::Register(sdk, "getReferrerInstallTime",
                         [](const JavaCall&) { return JavaValue(GetReferrerInstallTime()); });
    JavaBridge::Register(sdk, "getCountry", [](const JavaCall&) { return JavaValue(GetCountry()); });
    JavaBridge::Register(sdk, "getCountryFromLocale",
                         [](const JavaCall&) { return JavaValue(GetCountryFromLocale()); });
    JavaBridge::Register(sdk, "isAllowedPersonalization",
                         [](const JavaCall&) { return JavaValue(IsAllowedPersonalization()); });
    JavaBridge::Register(optgate, "IsGDPRUser", [](const JavaCall&) { return JavaValue(IsGDPRUser()); });
    JavaBridge::Register(optgate, "CanShowPersonalizedAds",
                         [](const JavaCall&) { return JavaValue(CanShowPersonalizedAds()); });
    JavaBridge::Register(optgate, "HadAsked", [](const JavaCall&) { return JavaValue(HadAsked()); });
}

bool NativeSdk::Init(bool personalized, const std::optional<std::string>& country,
                     const std::string& googleSha) {
    Check("init");
    std::lock_guard<std::mutex> guard(R().lock);
    // Reduces the token to whether it was non-empty.
    R().inits.push_back(InitCall{personalized, country, !googleSha.empty()});
    return true;
}

void NativeSdk::LogEvent(const std::vector<std::string>& args) {
    Check("logEvent");
    std::lock_guard<std::mutex> guard(R().lock);
    R().events.push_back(args);
}

std::string NativeSdk::GetUser() {
    Check("getUser");
    return "uuid:" + IdFor(kUuid) + "\ngaid:" + IdFor(kGaid);
}

std::string NativeSdk::GetReferrer() {
    Check("getReferrer");
    {
        // The inner scope releases the lock before the preferences are read.
        std::lock_guard<std::mutex> guard(R().lock);
        ++R().referrerReads;
    }
    return engine::Preferences::GetString(kReferrer, "utm_source=desktop&utm_medium=organic");
}

int64_t NativeSdk::GetReferrerInstallTime() {
    Check("getReferrerInstallTime");
    const std::string text = engine::Preferences::GetString(kInstallTime);
    try {
        // Nothing stored gives 0, and so does text that stoll rejects by throwing, whether it has
        // no leading number or is out of range.
        return text.empty() ? 0 : std::stoll(text);
    } catch (const std::exception&) {
        return 0;
    }
}

std::string NativeSdk::GetCountry() {
    Check("getCountry");
    // Returned as stored, without the upper-casing that RegionCountry applies.
    return engine::Preferences::GetString(kSim);
}

std::string NativeSdk::GetCountryFromLocale() {
    Check("getCountryFromLocale");
    // Tests for the key, not for a non-empty value: a stored "" is returned as it is and hides the
    // environment.
    if (engine::Preferences::HasKey(kLocale)) return engine::Preferences::GetString(kLocale);
    return EnvironmentCountry();
}

int NativeSdk::IsAllowedPersonalization() {
    Check("isAllowedPersonalization");
    return engine::Preferences::GetInt(kAllow, 0);
}

bool NativeSdk::IsGDPRUser() {
    Check("IsGDPRUser");
    // A recorded decision overrides geography. With none recorded, a SIM country of "de" becomes
    // "DE" and gives true; after SetConsentDecision(false, ...) the same device gives false.
    if (engine::Preferences::HasKey(kUnderLaw)) return engine::Preferences::GetInt(kUnderLaw) != 0;
    return IsEeaCountry(RegionCountry());
}

bool NativeSdk::CanShowPersonalizedAds() {
    Check("CanShowPersonalizedAds");
    return engine::Preferences::GetInt(kPersonalized, 0) != 0;
}

bool NativeSdk::HadAsked() {
    Check("HadAsked");
    return engine::Preferences::GetInt(kAsked, 0) != 0;
}

void NativeSdk::SetSimCountry(const std::string& code) {
    engine::Preferences::SetString(kSim, code);
}
void NativeSdk::SetLocaleCountry(const std::string& code) {
    engine::Preferences::SetString(kLocale, code);
}
void NativeSdk::SetAllowPersonalization(int value) {
    engine::Preferences::SetInt(kAllow, value);
}

// Writes all three keys together, so that HadAsked turns true along with the answers it vouches
// for.
void NativeSdk::SetConsentDecision(bool underLaw, bool personalized) {
    engine::Preferences::SetInt(kUnderLaw, underLaw ? 1 : 0);
    engine::Preferences::SetInt(kPersonalized, personalized ? 1 : 0);
    engine::Preferences::SetInt(kAsked, 1);
}

// Deletes the keys instead of zeroing them: a stored 0 under kUnderLaw would still count as a
// decision and keep IsGDPRUser from falling back to the region.
void NativeSdk::ClearConsentDecision() {
    engine::Preferences::DeleteKey(kUnderLaw);
    engine::Preferences::DeleteKey(kPersonalized);
    engine::Preferences::DeleteKey(kAsked);
}

void NativeSdk::SetFailing(bool value) {
    failing.store(value);
}

// Clears the in-memory state only; preferences, including the generated ids and any consent
// decision, survive and need their own clean-up.
void NativeSdk::ResetForTests() {
    failing.store(false);
    std::lock_guard<std::mutex> guard(R().lock);
    R().inits.clear();
    R().events.clear();
    R().referrerReads = 0;
}

std::vector<NativeSdk::InitCall> NativeSdk::InitCalls() {
    std::lock_guard<std::mutex> guard(R().lock);
    return R().inits;
}

std::vector<std::vector<std::string>> NativeSdk::LoggedEvents() {
    std::lock_guard<std::mutex> guard(R().lock);
    return R().events;
}

int NativeSdk::ReferrerReads() {
    std::lock_guard<std::mutex> guard(R().lock);
    return R().referrerReads;
}

// An empty SIM value counts as no SIM, but a stored empty locale ends the search with "". It does
// not go through Check, so it can be called directly while failure is switched on.
std::string NativeSdk::RegionCountry() {
    const std::string sim = engine::Preferences::GetString(kSim);
    if (!sim.empty()) return Upper(sim);
    if (engine::Preferences::HasKey(kLocale)) return Upper(engine::Preferences::GetString(kLocale));
    return EnvironmentCountry();
}

bool NativeSdk::IsEeaCountry(const std::string& code) {
    // Besides the EEA members the list holds GB and CH, so those two are treated alike. An empty
    // or unknown code matches nothing and gives false.
    static const char* const kEea[] = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE",
                                       "GR", "HU", "IS", "IE", "IT", "LV", "LI", "LT", "LU", "MT", "NL",
                                       "NO", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "GB", "CH"};
    const std::string c = Upper(code);
    return std::any_of(std::begin(kEea), std::end(kEea), [&](const char* e) { return c == e; });
}

}  // namespace platform
