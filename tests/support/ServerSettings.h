#pragma once
// Points the SDK settings' server addresses at a test's own servers; the next case starts from the file.
#include <string>

#include "sdk/Scripts/KestrovaSettings.h"

namespace testsupport {

// Where the game clock and the device-time check ask "/timestamp.php" ("none": nobody).
inline void UseTimeServer(const std::string& url) {
    Kestrova::KestrovaSettings settings = Kestrova::KestrovaSettings::Get();
    settings.timeServerUrl = url;
    Kestrova::KestrovaSettings::Set(settings);
}

// The page the connectivity checker probes.
inline void UseProbePage(const std::string& url) {
    Kestrova::KestrovaSettings settings = Kestrova::KestrovaSettings::Get();
    settings.connectivityProbeUrl = url;
    Kestrova::KestrovaSettings::Set(settings);
}

}  // namespace testsupport
