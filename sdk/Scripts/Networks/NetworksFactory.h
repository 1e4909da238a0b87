#pragma once

#include "sdk/Scripts/Networks/AdNetwork.h"
#include "sdk/Scripts/Networks/NetworkSingleton.h"

namespace Kestrova {

// One network object per network for the whole process; the dummy network for every network it does not
// know.
class NetworksFactory {
  public:
    static NetworkSingleton* GetWrapperFor(AdNetwork network);
    static DummyNetwork* GetDummy();
    // Drops every network object (tests).
    static void Reset();
};

}  // namespace Kestrova
