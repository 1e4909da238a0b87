/*
 * Finds the player's country and whether consent rules apply to it, keeping the result in one
 * static state for the whole process. A lookup tries the SIM first and answers at once if that
 * works; otherwise the listener is queued and a single server request serves the whole queue. The
 * reply either sets the country or falls back to the device locale, and then the queue is emptied.
 * An empty country means not known yet, which is what makes a later call try again.
 */
#include "sdk/GDPR/CountryDetector.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "engine/Debug.h"
#include "engine/Text.h"
#include "sdk/Scripts/KestrovaNative.h"
#include "sdk/Scripts/KestrovaSettings.h"
#include "sdk/Scripts/WWWLoader.h"

namespace Kestrova {

namespace {

// country, source and isGdpr are set together whenever an answer is accepted, so they describe the
// same answer.
struct State {
    std::string country;
    std::string source;
    bool isGdpr = false;
    // Callers waiting for the server's answer, in the order they asked.
    std::vector<CountryDetector::Listener> CompleteListeners;
    bool requestRunning = false;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

void CountryDetector::ResetForTests() {
    // Replacing the whole state also clears requestRunning, so the next lookup can start a
    // request.
    S() = State{};
}

namespace {

bool AllAsciiLetters(const std::string& s) {
    // An empty string has to be refused explicitly, because all_of is true for an empty range.
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

std::string Upper(std::string s) {
    // toupper is undefined for negative values, hence the cast through unsigned char.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void LogDetected() {
    const State& s = S();
    engine::Debug::Log("CountryDetector detect country " + s.country + " from " + s.source +
                       ", GDPR=" + (s.isGdpr ? "True" : "False"));
}

// A native answer counts when it is letters only (blanks included make it fail) and at least two long.
bool AcceptNative(const std::string& answer, const char* source) {
    if (answer.empty() || engine::Trim(answer).size() < 2 || !AllAsciiLetters(answer)) return false;
    State& s = S();
    // Upper case comes before the search because the list is in upper case: "de" becomes "DE" and
    // is found. A longer answer such as "DEU" is accepted too, but matches no entry and leaves the
    // flag false.
    s.country = Upper(answer);
    const auto& list = CountryDetector::GdprCountries();
    s.isGdpr = std::find(list.begin(), list.end(), s.country) != list.end();
    s.source = source;
    LogDetected();
    return true;
}

}  // namespace

// Decides the flag for SIM and locale answers only; a server answer carries its own flag.
const std::vector<std::string>& CountryDetector::GdprCountries() {
    static const std::vector<std::string> list = {"AT", "BE", "BG", "CY", "CH", "CZ", "DE", "DK", "EE", "ES",
                                                  "FI", "FR", "GB", "GR", "HR", "HU", "IE", "IS", "IT", "LI",
                                                  "LT", "LU", "LV", "MT", "NL", "NO", "PL", "PT", "RO", "SE",
                                                  "SI", "SK", "UK", "HK", "CN", "SG", "US"};
    return list;
}

const std::string& CountryDetector::Country() {
    return S().country;
}
const std::string& CountryDetector::CountrySource() {
    return S().source;
}
bool CountryDetector::IsGdprCountry() {
    return S().isGdpr;
}

void CountryDetector::DetectCountry(Listener onComplete) {
    State& s = S();
    // The SIM is asked only while no country is known. A successful answer is written to the same
    // state that s refers to, so the listener below receives it.
    if (!s.country.empty() || GetCountryFromDeviceSim()) {
        if (onComplete) onComplete(s.country);
        return;
    }
    // Empty listeners are never queued, so FireOnComplete can call each entry without a check.
    if (onComplete) s.CompleteListeners.push_back(std::move(onComplete));
    // With two or more waiting, a request is already running and its answer serves them all; a call
    // without a listener still needs one running.
    if (s.CompleteListeners.size() <= 1 && !s.requestRunning) RequestFromServer();
}

bool CountryDetector::GetCountryFromDeviceSim() {
    try {
        return AcceptNative(Native::GetCountry(), "sim");
    } catch (const std::exception& e) {
        engine::Debug::Log(std::string("CountryDetector: no SIM country: ") + e.what());
    }
    return false;
}

bool CountryDetector::GetCountryFromLocale() {
    try {
        return AcceptNative(Native::GetCountryFromLocale(), "locale");
    } catch (const std::exception& e) {
        engine::Debug::Log(std::string("CountryDetector: no locale country: ") + e.what());
    }
    return false;
}

void CountryDetector::RequestFromServer() {
    // Set before the load starts, so that a reply arriving during the call would still leave it
    // cleared.
    S().requestRunning = true;
    const KestrovaSettings& settings = KestrovaSettings::Get();
    WWWLoader::Load(settings.apiServerUrl + "/iseu.php", settings.countryRequestTimeout,
                    [](const WWWLoaderResult& r) {
                        OnServerReply(r.Status == WWWLoaderResultStatus::Success, r.Result);
                    });
}

// Reads a reply of the form flag, code and optional further fields. For "1,DE,x" the flag is "1",
// the rest is "DE,x" and the code is "DE"; with "1,DE" there is no second comma and the whole rest
// is the code. Only a flag of exactly "1" sets isGdpr.
void CountryDetector::OnServerReply(bool ok, const std::string& text) {
    S().requestRunning = false;
    bool accepted = false;
    if (ok && !text.empty()) {
        const std::string trimmed(engine::Trim(text));
        const auto comma = trimmed.find(',');
        if (comma != std::string::npos) {
            const std::string flag(engine::Trim(std::string_view(trimmed).substr(0, comma)));
            std::string rest = trimmed.substr(comma + 1);
            const auto next = rest.find(',');
            const std::string code(engine::Trim(std::string_view(rest).substr(0, next)));
            // The server's text goes on to the native SDK and the ad and analytics gates: only a two-letter
            // code is taken, anything else counts as no answer.
            if (code.size() == 2 && AllAsciiLetters(code)) {
                State& s = S();
                s.isGdpr = flag == "1";
                s.country = code;
                s.source = "ip";
                LogDetected();
                accepted = true;
            }
        }
        if (!accepted)
            engine::Debug::LogWarning("CountryDetector: the server's answer is not a country: " +
                                      trimmed.substr(0, 64));
    } else {
        engine::Debug::LogWarning("CountryDetector: the country request failed: " + text);
    }
    // The result is not needed: if the locale fails too, the country stays empty and the listeners
    // are still called, with "".
    if (!accepted) GetCountryFromLocale();
    FireOnComplete();
}

void CountryDetector::FireOnComplete() {
    std::vector<Listener> listeners;
    // The queue is moved out before the calls, so a listener that asks again adds to a fresh queue
    // instead of changing the one being walked. As requestRunning is already false, that call can
    // also start a new request.
    listeners.swap(S().CompleteListeners);
    for (const Listener& l : listeners) {
        try {
            l(S().country);
        } catch (const std::exception& e) {
            // One listener's exception is logged and the remaining ones still get their answer.
            engine::Debug::LogError(std::string("CountryDetector listener failed: ") + e.what());
        }
    }
}

}  // namespace Kestrova
