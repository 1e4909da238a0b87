#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace Kestrova {

enum class WWWLoaderResultStatus { Success = 0, Fail = 1 };

struct WWWLoaderResult {
    WWWLoaderResultStatus Status = WWWLoaderResultStatus::Fail;
    std::string Result;  // the body on success, the error text on failure
};

// One HTTP request per call: a form POST when postData is given, else a GET. The callback runs once, on
// the main thread, during the frame the request completes.
class WWWLoader {
  public:
    using Form = std::map<std::string, std::string>;

    // The time-out is breakTime in whole seconds, but at least one second: a short wait never turns into
    // the transport's long default.
    static void Load(const std::string& link, float breakTime,
                     std::function<void(const WWWLoaderResult&)> callback,
                     const std::optional<Form>& postData = std::nullopt, bool useCustomCertHandler = false);

    static int TimeoutSeconds(float breakTime);
};

}  // namespace Kestrova
