#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Routine.h"

namespace engine {
class WebRequest;
}

namespace Kestrova {

// The publisher's configuration server, for developers: it checks the ad ids of the settings asset, hands
// out an application's ids and build numbers, and keeps the list of test devices. Every request carries a
// time stamp ("param") and the SHA-256 of the stamp joined with the agreed salt ("token"), both from
// "Settings/KestrovaSettings". Nothing in the game itself calls it.
class KestrovaIDRequest {
  public:
    // The answer's body on success; nullopt with the error text on a failed request.
    struct Answer {
        std::optional<std::string> body;
        std::string error;
    };
    using Callback = std::function<void(const Answer&)>;

    // Posts the token text ("appData") and the application id ("bundle") to "/api/validate".
    static void Validate(const std::string& json, const std::string& bundle, Callback done);
    // The application's ids: a form post to "/api/getApp/" and the application id.
    static std::shared_ptr<engine::WebRequest> GetTokensRequest(const std::string& bundle);
    static void GetTokens(const std::string& bundle, Callback done);
    // The next build number of the application on the platform ("/api/incrementVersion/{bundle}/{platform}");
    // a failure is logged as "Couldn't get version. Message : " and the error.
    static void GetCurrentBuildVersion(const std::string& bundle, const std::string& platform, Callback done);
    // The test devices the server knows, one id a line ("/testdevices.txt").
    static void Get_TestDevices(Callback done);

    // The "token" header of a request stamped so: lower-case hex SHA-256 of the stamp and the salt.
    static std::string HeaderToken(const std::string& stamp);

  private:
    static void Send(const std::shared_ptr<engine::WebRequest>& request, Callback done);
    static std::shared_ptr<engine::WebRequest> Signed(std::shared_ptr<engine::WebRequest> request);
};

// The ids of the phones the ad networks show test ads on, read from "Settings/KestrovaSettings"
// ("admobTestDevices"); ids that are not 31 or 32 hexadecimal digits are left out.
class KestrovaTestDevices {
  public:
    static const std::vector<std::string>& AdmobTestDevices();
    static bool IsDeviceId(const std::string& id);
};

// The developer check of the configured ad ids against the configuration server.
class KestrovaIDCheck {
  public:
    // "Passed!", "Check Admob app id. Value empty or not exist." or "Not available to parse tokens";
    // a readable "no" answers the server's "message", else "IDs are not valid".
    using Verdict = std::function<void(bool valid, const std::string& text)>;
    // Loads the token storage, sends its text for checking and answers the server's "result" (false when
    // the server says nothing readable).
    static void IsValid(std::function<void(bool)> done);
    static void IsValidExtended(Verdict done);
    // Waits a frame, checks and logs "+++ Kestrova Ads IDs are valid!" or, as errors, that they are not valid
    // or that they could not be checked. *valid (when given) holds the outcome once the routine ends.
    static engine::Routine ValidateIds(std::shared_ptr<std::optional<bool>> valid = nullptr);
};

}  // namespace Kestrova
