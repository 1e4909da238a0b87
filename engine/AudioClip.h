#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// A sound as the sound list asset describes it; the file is played by the desktop backend.
struct AudioClip {
    std::string name;
    std::string file;     // path below the assets folder
    float length = 0.0f;  // seconds at pitch 1
};

// The clips known by name, from sound list assets under assets/sounds/: a JSON list of
// {"name", "file", "length"} entries (or {"clips": [...]}).
class AudioClips {
  public:
    // Loads the list at a resource path ("sounds/SoundsList") and adds its clips; the first clip of a name
    // wins. Broken entries are logged with the file and index and skipped; false when the file is missing
    // or unreadable.
    [[nodiscard]] static bool LoadList(const std::string& resourcePath);
    // The same from text (tests, lists built in code).
    [[nodiscard]] static bool LoadListText(std::string_view text, const std::string& source);
    // The clip of that name, or null.
    [[nodiscard]] static std::shared_ptr<const AudioClip> Find(const std::string& name);
    // Adds a clip unless one of that name exists; returns the clip kept under the name.
    static std::shared_ptr<const AudioClip> Add(AudioClip clip);
    // Forgets every clip (tests).
    static void Clear();
};

}  // namespace engine
