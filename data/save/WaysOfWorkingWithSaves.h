#pragma once

namespace Tools::Save {

// Where records are kept. The file variant is switched off: records live in the preferences only.
class WaysOfWorkingWithSaves {
  public:
    static const WaysOfWorkingWithSaves& Current();

    bool WillBeSavingToDisk() const { return false; }
    bool WillBeSavingToPlayerPrefs() const { return true; }
    bool WillBeLoadingFromDisk() const { return false; }
    bool IsWillBeLoadingFromPlayerPrefs() const { return true; }
};

}  // namespace Tools::Save
