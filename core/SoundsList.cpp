/*
 * Turns a JSON array into named sounds and answers lookups by name or by index. Init and
 * InitFromText both go through Parse and Build, which replaces the shared list and its name lookup
 * together. Until a Build has run, lookups are served from a fallback list with a single "fake"
 * item; afterwards an unknown name gives null. Load and the loader component produce a separate
 * list and leave the shared one alone.
 */
#include "core/SoundsList.h"

#include <cmath>

#include "engine/Debug.h"
#include "engine/Json.h"
#include "engine/Resources.h"

namespace SoundAndMusicTools {

namespace {

// Built on first use and kept for the life of the program, so pointers to its item stay valid
// through Build and Reset.
const SoundsList& dummy() {
    static const SoundsList list = [] {
        SoundsList l;
        engine::AudioClip fake;
        fake.name = "fake";
        fake.file = "fake";
        l.All.push_back({"fake", std::make_shared<const engine::AudioClip>(fake), false});
        return l;
    }();
    return list;
}

// The "fake" item, whose clip is the resource "fake".
const SoundItem& dummySoundItem() {
    return dummy().All.front();
}

}  // namespace

void SoundsList::Init() {
    const auto text = engine::Resources::LoadText(ResourceName);
    if (!text) {
        engine::Debug::LogWarning(std::string("SoundsList: no sound list at ") + ResourceName +
                                  ", the game is silent");
        // An empty list still counts as ready, so Get by name then returns null instead of the
        // fake item.
        Build(std::make_unique<SoundsList>());
        return;
    }
    InitFromText(*text, ResourceName);
}

// Always returns a list, empty when the text is not a JSON array. One bad entry does not spoil the
// rest: an entry without a string name is logged and skipped, and other fields of the wrong type
// are ignored.
std::unique_ptr<SoundsList> SoundsList::Parse(const std::string& text, const std::string& source) {
    auto list = std::make_unique<SoundsList>();
    std::string error;
    const auto parsed = engine::ParseJson(text, &error);
    if (!parsed || !parsed->is_array()) {
        engine::Debug::LogError("SoundsList: " + source + " is not a list of sounds " + error);
        return list;
    }
    const engine::Json& json = *parsed;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const auto& e = json[i];
        const std::string where = source + "[" + std::to_string(i) + "]";
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
            engine::Debug::LogError("SoundsList: " + where + " has no name");
            // Skipped entries leave no gap. If the middle one of three has no name, the third gets
            // index 1 in All, while the log counts positions in the source.
            continue;
        }
        engine::AudioClip clip;
        clip.name = e["name"].get<std::string>();
        if (e.contains("file") && e["file"].is_string()) clip.file = e["file"].get<std::string>();
        if (e.contains("length") && e["length"].is_number()) {
            const double length = e["length"].get<double>();
            // A negative or non-finite length is ignored and the clip keeps its default.
            if (std::isfinite(length) && length >= 0) clip.length = static_cast<float>(length);
        }
        const bool loop = e.contains("loop") && e["loop"].is_boolean() && e["loop"].get<bool>();
        SoundItem item{clip.name, engine::AudioClips::Add(clip), loop};
        list->All.push_back(std::move(item));
    }
    return list;
}

void SoundsList::InitFromText(const std::string& text, const std::string& source) {
    Build(Parse(text, source));
}

// Takes ownership of a list that must not be null. Item pointers handed out from the previous list
// become invalid here, so callers should not keep them.
void SoundsList::Build(std::unique_ptr<SoundsList> list) {
    dictionaryAll.clear();
    // try_emplace keeps the first index of a repeated name. With names a, b, a the lookup gives 0
    // for a, and the third item can be reached only by its index.
    for (std::size_t i = 0; i < list->All.size(); ++i) dictionaryAll.try_emplace(list->All[i].Name, i);
    current_ = std::move(list);
    isInited_ = true;
}

const SoundItem* SoundsList::Get(const std::string& name) {
    if (!isInited_) return &dummySoundItem();
    const auto it = dictionaryAll.find(name);
    return it == dictionaryAll.end() ? nullptr : &current_->All[it->second];
}

// An index outside the list gives null. Before the list is ready, index 0 is the fake item.
const SoundItem* SoundsList::Get(int id) {
    const SoundsList& list = Current();
    if (id < 0 || static_cast<std::size_t>(id) >= list.All.size()) return nullptr;
    return &list.All[static_cast<std::size_t>(id)];
}

// Scans from the front, so for a repeated name it agrees with the lookup used by Get. Gives -1
// when the name is not found.
int SoundsList::GetId(const std::string& name) {
    const SoundsList& list = Current();
    for (std::size_t i = 0; i < list.All.size(); ++i) {
        if (list.All[i].Name == name) return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::string> SoundsList::AllNames() {
    std::vector<std::string> names;
    for (const SoundItem& item : Current().All) names.push_back(item.Name);
    return names;
}

const SoundsList& SoundsList::Current() {
    return isInited_ && current_ ? *current_ : dummy();
}

std::unique_ptr<SoundsList> SoundsList::Load() {
    const auto text = engine::Resources::LoadText(ResourceName);
    if (!text) {
        engine::Debug::LogWarning(std::string("SoundsList: no sound list at ") + ResourceName);
        return std::make_unique<SoundsList>();
    }
    return Parse(*text, ResourceName);
}

void SoundsList::Reset() {
    current_.reset();
    dictionaryAll.clear();
    isInited_ = false;
}

void SoundsListLoader::StartLoading() {
    // A request made while a load is running is ignored; that load's event answers both.
    if (loading_.isRunning()) return;
    loading_ = StartRoutine(LoadRoutine());
}

engine::Routine SoundsListLoader::LoadRoutine() {
    // Off the frame that asked for it; the list is read and handed over whole.
    co_await engine::NextFrame();
    // The component owns the list, so the reference given to handlers lasts until the next load
    // replaces it or the component is destroyed.
    loaded_ = SoundsList::Load();
    OnFinishLoadingEvent.Invoke(*loaded_);
}

}  // namespace SoundAndMusicTools
