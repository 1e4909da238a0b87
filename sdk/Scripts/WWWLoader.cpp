/*
 * Sends one GET or form POST and turns its outcome into a single status-and-text result for the
 * caller's callback.
 */
#include "sdk/Scripts/WWWLoader.h"

#include <cmath>
#include <memory>

#include "engine/WebRequest.h"

namespace Kestrova {

int WWWLoader::TimeoutSeconds(float breakTime) {
    // The negated test also catches NaN, which fails every such comparison, so it gives 1 like 0.4
    // or a negative wait. The upper limit comes before the cast because converting a float too
    // large for int is undefined; 2.9 gives 2 and 5000 gives 3600.
    if (!(breakTime >= 1.0f)) return 1;
    if (breakTime > 3600.0f) return 3600;
    return static_cast<int>(std::floor(breakTime));
}

void WWWLoader::Load(const std::string& link, float breakTime,
                     std::function<void(const WWWLoaderResult&)> callback,
                     const std::optional<Form>& postData, bool /*useCustomCertHandler*/) {
    // Certificates are always checked the standard way.
    std::shared_ptr<engine::WebRequest> request =
        postData ? engine::WebRequest::Post(link, *postData) : engine::WebRequest::Get(link);
    request->timeout = TimeoutSeconds(breakTime);
    request->completed = [cb = std::move(callback)](engine::WebRequest& r) {
        if (!cb) return;
        WWWLoaderResult result;
        if (r.isNetworkError() || r.isHttpError() || r.result() != engine::WebRequest::Result::Success) {
            result.Status = WWWLoaderResultStatus::Fail;
            // The status code stands in when the transport gives no error text, for example
            // "HTTP/404".
            result.Result = r.error().empty() ? "HTTP/" + std::to_string(r.responseCode()) : r.error();
        } else {
            result.Status = WWWLoaderResultStatus::Success;
            result.Result = r.text();
        }
        cb(result);
    };
    request->SendWebRequest();
}

}  // namespace Kestrova
