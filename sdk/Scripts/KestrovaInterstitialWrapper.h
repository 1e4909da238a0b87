#pragma once

#include <utility>
#include <vector>

#include "sdk/Scripts/Networks/AdNetwork.h"
#include "sdk/Scripts/Networks/NetworkSingleton.h"

namespace Kestrova {

// The interstitial format over the networks of its queue, asked in priority order.
class KestrovaInterstitialWrapper {
  public:
    explicit KestrovaInterstitialWrapper(const std::vector<AdNetwork>& networksQueue);

    // Some network of this wrapper's queue has an interstitial ready.
    [[nodiscard]] bool IsLoaded();
    void Load();
    // Shows on the first ready network of the queue; false when none took it (onClose is then not kept).
    bool Show(NetworkAction onClose);

  private:
    INetworkInterstitial* Find(AdNetwork network);

    std::vector<std::pair<AdNetwork, NetworkSingleton*>> networkWrappers;
    std::vector<AdNetwork> networksQueue;
};

}  // namespace Kestrova
