/*
 * Offers one interstitial format over several ad networks: the constructor fetches and initialises
 * each distinct network once, Load asks all of them for an ad, and Show walks the priority queue
 * and stops at the first that is ready. The network objects come from NetworksFactory and are held
 * as raw pointers, so they must outlive this wrapper. Readiness is not remembered between calls
 * but asked of the networks each time.
 */
#include "sdk/Scripts/KestrovaInterstitialWrapper.h"

#include <string>

#include "engine/Debug.h"
#include "sdk/Scripts/Networks/NetworksFactory.h"

namespace Kestrova {

namespace {
std::string NetworkName(AdNetwork network) {
    switch (network) {
        case AdNetwork::KestrovaAds:
            return "KestrovaAds";
        case AdNetwork::Admob:
            return "Admob";
        case AdNetwork::Yandex:
            return "Yandex";
        default:
            return "Network" + std::to_string(static_cast<int>(network));
    }
}
}  // namespace

KestrovaInterstitialWrapper::KestrovaInterstitialWrapper(const std::vector<AdNetwork>& queue)
    : networksQueue(queue) {
    for (AdNetwork network : queue) {
        // A queue of Admob, Yandex, Admob initialises two networks; the repeat stays only in
        // networksQueue.
        if (Find(network)) continue;
        NetworkSingleton* wrapper = NetworksFactory::GetWrapperFor(network);
        wrapper->GetInterstitial()->OnInitInterstitial();
        networkWrappers.emplace_back(network, wrapper);
    }
}

INetworkInterstitial* KestrovaInterstitialWrapper::Find(AdNetwork network) {
    for (auto& [n, wrapper] : networkWrappers) {
        if (n == network) return wrapper->GetInterstitial();
    }
    return nullptr;
}

bool KestrovaInterstitialWrapper::IsLoaded() {
    for (AdNetwork network : networksQueue) {
        if (INetworkInterstitial* n = Find(network); n && n->IsInterstitialReady()) return true;
    }
    return false;
}

void KestrovaInterstitialWrapper::Load() {
    for (auto& [network, wrapper] : networkWrappers) wrapper->GetInterstitial()->OnBeginLoadInterstitial();
}

bool KestrovaInterstitialWrapper::Show(NetworkAction onClose) {
    for (AdNetwork network : networksQueue) {
        INetworkInterstitial* n = Find(network);
        if (!n || !n->IsInterstitialReady()) continue;
        engine::Debug::Log("Show " + NetworkName(network) + " interstitial");
        // The move happens at most once, as the loop returns right after it.
        n->ShowInterstitial(std::move(onClose));
        return true;
    }
    return false;
}

}  // namespace Kestrova
