#pragma once

namespace PlayerSaveData {

// Copies the older record and the old plain preferences once into the live save. It writes nothing itself:
// the caller marks the save migrated and stores both in one write, so a crash never applies it twice.
class DataMigrator {
  public:
    void Migrate();
};

}  // namespace PlayerSaveData
