/*
 * Passes banner calls on to one wrapper per distinct network, gathered and initialised in the
 * constructor in queue order.
 */
#include "sdk/Scripts/KestrovaBannerWrapper.h"

#include "sdk/Scripts/Networks/NetworksFactory.h"

namespace Kestrova {

KestrovaBannerWrapper::KestrovaBannerWrapper(const std::vector<AdNetwork>& queue) : networksQueue(queue) {
    for (AdNetwork network : queue) {
        bool known = false;
        for (auto& [n, w] : networkWrappers) known = known || n == network;
        // A network queued twice is set up once: the queue A, B, A initialises A and B, and a
        // later Show loads each of them once.
        if (known) continue;
        NetworkSingleton* wrapper = NetworksFactory::GetWrapperFor(network);
        wrapper->GetBanner()->OnInitBanner();
        networkWrappers.emplace_back(network, wrapper);
    }
}

void KestrovaBannerWrapper::Show(bool positionAtBottom) {
    isEnabled = true;
    for (auto& [network, wrapper] : networkWrappers) wrapper->GetBanner()->OnLoadBanner(positionAtBottom);
}

void KestrovaBannerWrapper::Hide() {
    isEnabled = false;
    for (auto& [network, wrapper] : networkWrappers) wrapper->GetBanner()->OnHideBanner();
}

float KestrovaBannerWrapper::GetBannerHeightInPixels() {
    // Calling front() on an empty vector is undefined, so an empty queue answers 0 first.
    return networkWrappers.empty() ? 0.0f
                                   : networkWrappers.front().second->GetBanner()->GetBannerHeightInPixels();
}

}  // namespace Kestrova
