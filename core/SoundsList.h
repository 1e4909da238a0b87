#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"

namespace SoundAndMusicTools {

// One named sound of the sound list.
struct SoundItem {
    std::string Name;
    std::shared_ptr<const engine::AudioClip> Audio;
    bool IsLoop = false;
};

// The game's sound list ("SoundsListAsset" under assets/sounds/): every cue name with its clip.
// Entries: {"name", "file", "length", "loop"}. The first item of a name wins.
class SoundsList {
  public:
    static constexpr const char* ResourceName = "sounds/SoundsListAsset";

    std::vector<SoundItem> All;

    // Loads the asset, builds the lookup and marks the list ready. A missing or broken asset leaves an
    // empty list (logged), so the game runs silent rather than failing.
    static void Init();
    // Builds the list from text (tests).
    static void InitFromText(const std::string& text, const std::string& source);
    // Reads the asset into a list of its own, without making it the game's.
    static std::unique_ptr<SoundsList> Load();
    static std::unique_ptr<SoundsList> Parse(const std::string& text, const std::string& source);
    // Once ready, the item of that name or null; before, the "fake" fallback item.
    static const SoundItem* Get(const std::string& name);
    static const SoundItem* Get(int id);
    static int GetId(const std::string& name);
    static std::vector<std::string> AllNames();
    static const SoundsList& Current();
    static bool isInited() { return isInited_; }
    // Forgets the list (tests).
    static void Reset();

  private:
    static void Build(std::unique_ptr<SoundsList> list);

    static inline std::unique_ptr<SoundsList> current_;
    static inline std::unordered_map<std::string, std::size_t> dictionaryAll;
    static inline bool isInited_ = false;
};

// A sound's name as a value of its own, convertible to and from a plain string.
struct SoundName {
    std::string Name;
    SoundName() = default;
    SoundName(std::string name) : Name(std::move(name)) {}  // NOLINT: converts like a string
    operator const std::string&() const { return Name; }    // NOLINT
};

// Loads the sound list off the current frame and hands it over through OnFinishLoadingEvent. The game
// starts its own list at once (SoundsList::Init); this serves a screen that wants to wait for it.
class SoundsListLoader : public engine::Component {
  public:
    engine::Event<const SoundsList&> OnFinishLoadingEvent;
    void StartLoading();
    TAPCAST_FIELDS(SoundsListLoader, engine::Component)

  private:
    engine::Routine LoadRoutine();
    engine::RoutineHandle loading_;
    std::unique_ptr<SoundsList> loaded_;
};

}  // namespace SoundAndMusicTools
