#pragma once

#include <string>
#include <vector>

#include "data/tables/RemoteData.h"

namespace Kestrova::Helpers::Utils {

using Grid = std::vector<std::vector<std::string>>;

// A remote table whose text is tab-separated.
class SimpleTSVRemoteData : public RemoteData {
  public:
    std::string debugDataUrl;
    std::string additionalDebugDataUrl;
    std::string experimentDataUrl;

    void OnData(const std::string& text) override;
    // Rows at line feeds (trailing carriage returns removed, each double blank made one), cells at tabs.
    static Grid Split(const std::string& text);
    virtual void OnData(const Grid& table) = 0;
};

}  // namespace Kestrova::Helpers::Utils
