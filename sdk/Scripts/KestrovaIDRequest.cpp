/*
 * Builds signed requests to the configuration server, turns each reply into an Answer and judges
 * the configured ad ids from it. A request is addressed by Url, stamped by Signed and started by
 * Send, whose completion handler separates failure from body before calling back. The ids check is
 * layered on this: ValidateIds starts IsValidExtended, which posts the token text through Validate
 * and reduces the JSON reply to a verdict. Results arrive through callbacks, so these own what
 * they need, by value or through a shared Outcome.
 */
#include "sdk/Scripts/KestrovaIDRequest.h"

#include <cctype>
#include <chrono>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Crypto.h"
#include "engine/Debug.h"
#include "engine/DeviceClock.h"
#include "engine/WebRequest.h"
#include "sdk/Scripts/KestrovaSettings.h"
#include "sdk/Scripts/TokenInformation.h"

namespace Kestrova {

namespace {

std::string Url(const std::string& path) {
    return KestrovaSettings::Get().configServerUrl + path;
}

// A name put into a request's path stays one path piece, whatever it holds.
std::string Piece(const std::string& name) {
    return engine::Encoding::UrlEncode(name);
}

}  // namespace

std::string KestrovaIDRequest::HeaderToken(const std::string& stamp) {
    return engine::Crypto::Sha256Hex(stamp + KestrovaSettings::Get().configServerSalt);
}

std::shared_ptr<engine::WebRequest> KestrovaIDRequest::Signed(std::shared_ptr<engine::WebRequest> request) {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(engine::DeviceClock::UtcNow().time_since_epoch())
            .count();
    // One stamp feeds both headers. The token is a hash over this exact text, so reading the clock
    // a second time could give a pair that does not match.
    const std::string stamp = std::to_string(seconds);
    request->SetRequestHeader("param", stamp);
    request->SetRequestHeader("token", HeaderToken(stamp));
    return request;
}

void KestrovaIDRequest::Send(const std::shared_ptr<engine::WebRequest>& request, Callback done) {
    // The handler is attached before SendWebRequest, so a request that ends at once still finds
    // it.
    request->completed = [done = std::move(done)](engine::WebRequest& r) {
        Answer answer;
        // A failure leaves body unset, which is what callers test; an empty but successful reply
        // still sets it. When the request has no error text the status stands in, so 503 becomes
        // "HTTP 503".
        if (r.isNetworkError() || r.isHttpError())
            answer.error = r.error().empty() ? "HTTP " + std::to_string(r.responseCode()) : r.error();
        else
            answer.body = r.text();
        if (done) done(answer);
    };
    request->SendWebRequest();
}

void KestrovaIDRequest::Validate(const std::string& json, const std::string& bundle, Callback done) {
    Send(Signed(engine::WebRequest::Post(Url("/api/validate"), {{"appData", json}, {"bundle", bundle}})),
         std::move(done));
}

std::shared_ptr<engine::WebRequest> KestrovaIDRequest::GetTokensRequest(const std::string& bundle) {
    // The form has no fields, since the application id travels in the path.
    return Signed(engine::WebRequest::Post(Url("/api/getApp/" + Piece(bundle)), {}));
}

void KestrovaIDRequest::GetTokens(const std::string& bundle, Callback done) {
    Send(GetTokensRequest(bundle), std::move(done));
}

void KestrovaIDRequest::GetCurrentBuildVersion(const std::string& bundle, const std::string& platform,
                                               Callback done) {
    // Each name is encoded on its own, so the slash between them remains a separator.
    auto request = Signed(
        engine::WebRequest::Get(Url("/api/incrementVersion/" + Piece(bundle) + "/" + Piece(platform))));
    // The wrapper logs a failure and then hands the same answer on, so the caller learns of it
    // too.
    Send(request, [done = std::move(done)](const Answer& answer) {
        if (!answer.body) engine::Debug::LogError("Couldn't get version. Message : " + answer.error);
        if (done) done(answer);
    });
}

void KestrovaIDRequest::Get_TestDevices(Callback done) {
    Send(Signed(engine::WebRequest::Get(Url("/testdevices.txt"))), std::move(done));
}

bool KestrovaTestDevices::IsDeviceId(const std::string& id) {
    if (id.size() != 31 && id.size() != 32) return false;
    // The cast matters: isxdigit is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    for (const char c : id)
        if (std::isxdigit(static_cast<unsigned char>(c)) == 0) return false;
    return true;
}

const std::vector<std::string>& KestrovaTestDevices::AdmobTestDevices() {
    // The list is filtered once, on the first call, and kept for the rest of the run. Later
    // changes to the settings do not show in it, and the returned reference stays valid.
    static const std::vector<std::string> devices = [] {
        std::vector<std::string> ids;
        for (const std::string& id : KestrovaSettings::Get().admobTestDevices) {
            if (IsDeviceId(id))
                ids.push_back(id);
            else
                engine::Debug::LogWarning("admobTestDevices: an entry is no device id and is left out");
        }
        return ids;
    }();
    return devices;
}

void KestrovaIDCheck::IsValidExtended(Verdict done) {
    KestrovaIDChecker::InitializeLocalTokenStorage();
    const TokenInformation* tokens = TokenInformation::CurrentInstance();
    // This verdict is given inside the call itself, so done may run before IsValidExtended
    // returns.
    if (tokens == nullptr) {
        if (done) done(false, "Not available to parse tokens");
        return;
    }
    // Read now and captured as a bool, so the reply is judged by the ids as they stood when sent.
    const bool hasAppId = !KestrovaIDChecker::GetTokenByType(TokenType::Admob_app_id).empty();
    KestrovaIDRequest::Validate(
        tokens->JSON, engine::Application::identifier(),
        [done, hasAppId](const KestrovaIDRequest::Answer& a) {
            if (!done) return;
            if (!a.body) return done(false, "Not available to parse tokens");
            // The answer itself stays out of the log: it may quote the ids.
            engine::Debug::Log("Kestrova ids check answered " + std::to_string(a.body->size()) + " bytes");
            // The false argument makes malformed text yield a discarded value instead of an
            // exception. That value is no object, so broken JSON, arrays and bare values all end
            // in the same verdict.
            const auto j = nlohmann::json::parse(*a.body, nullptr, false);
            if (!j.is_object()) return done(false, "Not available to parse tokens");
            const auto result = j.find("result");
            // Only a JSON boolean true passes; {"result": 1} and {"result": "true"} both count as
            // a no.
            if (result != j.end() && result->is_boolean() && result->get<bool>())
                return done(true, "Passed!");
            // After a no, a missing app id takes precedence over whatever message the server sent.
            if (!hasAppId) return done(false, "Check Admob app id. Value empty or not exist.");
            const auto message = j.find("message");
            done(false, message != j.end() && message->is_string() ? message->get<std::string>()
                                                                   : std::string("IDs are not valid"));
        });
}

void KestrovaIDCheck::IsValid(std::function<void(bool)> done) {
    IsValidExtended([done = std::move(done)](bool valid, const std::string&) {
        if (done) done(valid);
    });
}

namespace {

// Shared by the check's callback and the waiting routine; valid and text mean something only once
// done is true.
struct Outcome {
    bool done = false;
    bool valid = false;
    std::string text;
};

// Tells "could not check" from "not valid" by the exact wording of IsValidExtended's verdict, so
// the two texts have to change together.
void Report(const Outcome& outcome) {
    if (outcome.valid) {
        engine::Debug::Log("+++ Kestrova Ads IDs are valid!");
    } else if (outcome.text == "Not available to parse tokens") {
        engine::Debug::LogError(
            "--- Unable to check Kestrova Ads IDs, please check and update IDs in Kestrova / Идентификаторы "
            "рекламы!");
    } else {
        engine::Debug::LogError(
            "--- Kestrova Ads IDs are NOT VALID, please update IDs in Kestrova / Идентификаторы рекламы!");
        engine::Debug::Log("Kestrova ids check: " + outcome.text);
    }
}

void Start(const std::shared_ptr<Outcome>& outcome) {
    KestrovaIDCheck::IsValidExtended([outcome](bool valid, const std::string& text) {
        outcome->valid = valid;
        outcome->text = text;
        // Set last, because the waiting routine reads the other two fields as soon as this is
        // true.
        outcome->done = true;
    });
}

}  // namespace

engine::Routine KestrovaIDCheck::ValidateIds(std::shared_ptr<std::optional<bool>> valid) {
    co_await engine::NextFrame();
    // The callback holds its own share of the outcome, so an answer that comes after the routine
    // is gone still has somewhere to write.
    const auto outcome = std::make_shared<Outcome>();
    Start(outcome);
    // The frame keeps the outcome alive; the condition holds a plain pointer (see WaitUntil).
    const Outcome* seen = outcome.get();
    co_await engine::WaitUntil([seen] { return seen->done; });
    Report(*seen);
    // Until this point the caller's optional is left untouched. A check that could not be made
    // also ends as false here, and only the log tells the two apart.
    if (valid) *valid = seen->valid;
}

}  // namespace Kestrova
