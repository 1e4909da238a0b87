#pragma once

#include <utility>
#include <vector>

#include "sdk/Scripts/Networks/AdNetwork.h"
#include "sdk/Scripts/Networks/NetworkSingleton.h"

namespace Kestrova {

// The banner format: show and hide go to every network of the queue; the height is the first one's.
class KestrovaBannerWrapper {
  public:
    explicit KestrovaBannerWrapper(const std::vector<AdNetwork>& networksQueue);

    void Show(bool positionAtBottom);
    void Hide();
    [[nodiscard]] float GetBannerHeightInPixels();
    [[nodiscard]] bool IsEnabled() const { return isEnabled; }

  private:
    std::vector<std::pair<AdNetwork, NetworkSingleton*>> networkWrappers;
    std::vector<AdNetwork> networksQueue;
    bool isEnabled = false;
};

}  // namespace Kestrova
