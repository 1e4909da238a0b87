/*
 * Keeps one audio source alive across scenes and plays the tap clip through it for each clicked
 * TapSound element. Create has to run first; until then PlayTap does nothing.
 */
#include "core/TapSourceSingleton.h"

#include "core/SoundAndMusicSettings.h"
#include "core/SoundsList.h"
#include "engine/GameObject.h"

namespace SoundAndMusicTools {

void TapSourceSingleton::Create() {
    if (current_) return;
    engine::GameObject* go = engine::GameObject::Create("TapSourceSingleton");
    auto* tap = go->AddComponent<TapSourceSingleton>();
    auto* source = go->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    if (const SoundItem* item = SoundsList::Get(TapSoundName)) source->clip = item->Audio;
    tap->source_ = source;
    current_ = tap;
    engine::DontDestroyOnLoad(go);
}

void TapSourceSingleton::PlayTap() {
    if (!current_ || !current_->source_) return;
    engine::AudioSource* source = current_->source_.get();
    if (!source->clip) {
        // The list may have had no such sound when Create ran, so the lookup is repeated on each
        // tap until a clip is found.
        if (const SoundItem* item = SoundsList::Get(TapSoundName)) source->clip = item->Audio;
        if (!source->clip) return;
    }
    source->volume = SoundAndMusicSettings::SoundVolume();
    source->Play();
}

void TapSourceSingleton::OnDestroy() {
    // Another instance being destroyed must not clear the registered one.
    if (current_.get() == this) current_.reset();
}

void TapSound::OnPointerClick(engine::ui::PointerEventData& eventData) {
    (void)eventData;
    TapSourceSingleton::PlayTap();
}

}  // namespace SoundAndMusicTools
