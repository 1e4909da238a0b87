/*
 * Creates each network object on first request and keeps it, so repeated requests for one network
 * get the same pointer. It also supplies the base class's default getters, which answer with the
 * shared dummy for any capability a network does not override. Callers therefore get a usable
 * interface pointer without a null check, while ownership stays with the cache.
 */
#include "sdk/Scripts/Networks/NetworksFactory.h"

#include <memory>

#include "sdk/Scripts/Networks/AdmobNetwork.h"
#include "sdk/Scripts/Networks/YandexNetwork.h"

namespace Kestrova {

namespace {
struct Cache {
    std::unique_ptr<DummyNetwork> dummy;
    std::unique_ptr<KestrovaNetwork> kestrova;
    std::unique_ptr<AdmobNetwork> admob;
    std::unique_ptr<YandexNetwork> yandex;
};
Cache& C() {
    static Cache cache;
    return cache;
}
}  // namespace

// Reached only by networks that lack the capability. YandexNetwork, for example, overrides the
// interstitial and rewarded getters but not GetBanner, so its banner calls land on the dummy.
INetworkInterstitial* NetworkSingleton::GetInterstitial() {
    return NetworksFactory::GetDummy();
}
INetworkRewarded* NetworkSingleton::GetRewarded() {
    return NetworksFactory::GetDummy();
}
INetworkNative* NetworkSingleton::GetNative() {
    return NetworksFactory::GetDummy();
}
INetworkBanner* NetworkSingleton::GetBanner() {
    return NetworksFactory::GetDummy();
}

DummyNetwork* NetworksFactory::GetDummy() {
    if (!C().dummy) C().dummy = std::make_unique<DummyNetwork>();
    return C().dummy.get();
}

NetworkSingleton* NetworksFactory::GetWrapperFor(AdNetwork network) {
    switch (network) {
        case AdNetwork::KestrovaAds:
            if (!C().kestrova) C().kestrova = std::make_unique<KestrovaNetwork>();
            return C().kestrova.get();
        case AdNetwork::Admob:
            if (!C().admob) C().admob = std::make_unique<AdmobNetwork>();
            return C().admob.get();
        case AdNetwork::Yandex:
            if (!C().yandex) C().yandex = std::make_unique<YandexNetwork>();
            return C().yandex.get();
        default:
            return GetDummy();
    }
}

// Pointers handed out earlier dangle after this. Disabled is static and outlives the network
// objects, so it has to be cleared separately or the next YandexNetwork would refuse to load.
void NetworksFactory::Reset() {
    C().admob.reset();
    C().yandex.reset();
    C().kestrova.reset();
    C().dummy.reset();
    YandexNetwork::Disabled = false;
}

}  // namespace Kestrova
