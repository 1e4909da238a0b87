#pragma once

namespace Data {

// Upgrades an older record of data version 6 or lower, once: the new version is written with it.
class DataUpdater {
  public:
    static DataUpdater& Instance();
    void UpdateOldData();
};

}  // namespace Data
