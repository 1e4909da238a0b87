#pragma once

#include <memory>

#include "sdk/Scripts/IKestrova.h"

namespace Kestrova {

class UserPrivacy;

// Hands the game the SDK facade: the scene's plugin, or, when the scene has none, a do-nothing facade
// (with one warning) for the rest of the process.
class KestrovaLocator {
  public:
    // Never null. The first call belongs to the main thread; later calls may come from any thread.
    static IKestrova* getPlugin();
    // The one consent flow of the process, made on first use.
    static UserPrivacy& UserPrivacyData();

    // The plugin tells the locator it is going away, so nothing keeps a dangling facade.
    static void Forget(IKestrova* plugin);
    // Forgets the facade found and the player's privacy answers, as before the first lookup (tests).
    static void ResetForTests();

  private:
    static std::unique_ptr<UserPrivacy> _userPrivacyData;  // made on first use, kept for the process
};

}  // namespace Kestrova
