/*
 * Keeps one process-wide table of sound clips by name and fills it from JSON lists. LoadList
 * fetches the text and hands it to LoadListText, which checks each entry and passes the good ones
 * to Add; Find then serves lookups by name. Clips are shared and immutable, so a holder's pointer
 * stays valid after Clear empties the table.
 */
#include "engine/AudioClip.h"

#include <cmath>
#include <map>
#include <utility>

#include "engine/Debug.h"
#include "engine/Json.h"
#include "engine/Resources.h"

namespace engine {

namespace {

std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& Library() {
    static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> library;
    return library;
}

}  // namespace

// A repeated name returns the clip already stored and discards the argument, so callers should use
// the returned pointer.
std::shared_ptr<const AudioClip> AudioClips::Add(AudioClip clip) {
    auto& library = Library();
    if (auto it = library.find(clip.name); it != library.end()) return it->second;
    // The name is copied first because the move on the next line empties the clip it would be read
    // from.
    const std::string name = clip.name;
    auto shared = std::make_shared<const AudioClip>(std::move(clip));
    library.emplace(name, shared);
    return shared;
}

void AudioClips::Clear() {
    Library().clear();
}

std::shared_ptr<const AudioClip> AudioClips::Find(const std::string& name) {
    auto it = Library().find(name);
    return it == Library().end() ? nullptr : it->second;
}

bool AudioClips::LoadList(const std::string& resourcePath) {
    const auto text = Resources::LoadText(resourcePath);
    if (!text) {
        Debug::LogError("Sound list not found: " + resourcePath);
        return false;
    }
    return LoadListText(*text, resourcePath);
}

// False means the text did not parse or held no array. Bad entries are skipped one by one, so true
// can come back with no clip added.
bool AudioClips::LoadListText(std::string_view text, const std::string& source) {
    std::string error;
    const std::optional<Json> root = ParseJson(text, &error);
    if (!root) {
        Debug::LogError("Sound list " + source + ": " + error);
        return false;
    }
    const Json* list = &*root;
    if (root->is_object() && root->contains("clips")) list = &(*root)["clips"];
    if (!list->is_array()) {
        Debug::LogError("Sound list " + source + ": expected a list of clips");
        return false;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& e = (*list)[i];
        const std::string where = "Sound list " + source + ": [" + std::to_string(i) + "]";
        if (!e.is_object()) {
            Debug::LogError(where + ": expected an object");
            continue;
        }
        auto name = e.find("name");
        auto length = e.find("length");
        auto file = e.find("file");
        if (name == e.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
            Debug::LogError(where + ".name: expected a non-empty string");
            continue;
        }
        // Zero is accepted here; a source playing such a clip ends on its first advance, even when
        // it loops.
        if (length == e.end() || !length->is_number() || !std::isfinite(length->get<double>()) ||
            length->get<double>() < 0.0) {
            Debug::LogError(where + ".length: expected seconds, not negative");
            continue;
        }
        if (file != e.end() && !file->is_string()) {
            Debug::LogError(where + ".file: expected a string");
            continue;
        }
        AudioClip clip;
        clip.name = name->get<std::string>();
        clip.length = static_cast<float>(length->get<double>());
        if (file != e.end()) clip.file = file->get<std::string>();
        // Add would keep the first clip anyway; looking first is what lets the duplicate be
        // logged.
        if (Find(clip.name)) {
            Debug::LogWarning(where + ": a clip named '" + clip.name +
                              "' exists already; the first one stays");
            continue;
        }
        Add(std::move(clip));
    }
    return true;
}

}  // namespace engine
