#pragma once

#include <string>

namespace engine::Files {

// Puts the folder itself on disk, so a file made, renamed or replaced in it survives a power cut; a folder
// that cannot be opened is left as it is (the file's own sync has already been asked for).
void SyncFolder(const std::string& folder);

}  // namespace engine::Files
