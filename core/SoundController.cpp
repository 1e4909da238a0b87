/*
 * Keeps pools of audio sources alive across scenes and lends them out by cue name. A 2D cue takes
 * an idle source, or cuts a random one when none is idle; a positioned cue moves a source under
 * the caller's transform until a timer stops it and its stop handler brings it home. Sound names
 * are resolved through SoundsList, so Start makes sure that list is ready before building the
 * pools. The source of certain cues is remembered by name, which is how Stop2D and CorrectVolume
 * find it later.
 */
#include "core/SoundController.h"

#include "core/SoundAndMusicSettings.h"
#include "core/SoundsList.h"
#include "core/TapSourceSingleton.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"

namespace SoundAndMusicTools {

// ---- positioned sources ----

void Sound3DItem::Play(const SoundItem& item, float time) {
    if (!source) return;
    // Drops the timer of the previous sound. If a 5 second sound were replaced after 3 seconds,
    // the old timer would cut the new one 2 seconds in.
    tweenPlay.Kill();
    source->clip = item.Audio;
    source->loop = item.IsLoop;
    source->volume = SoundAndMusicSettings::SoundVolume();
    source->Play();
    isPlaying_ = true;
    tweenPlay = engine::Tweens::Link(engine::Tweens::DelayedCall(
                                         time,
                                         [self = engine::Ref<Sound3DItem>(this)] {
                                             // The delayed call holds a Ref rather than a bare
                                             // pointer, so it does nothing once the item is gone.
                                             if (self) self->Stop();
                                         },
                                         true),
                                     *this);
}

void Sound3DItem::Stop() {
    if (source) source->Stop();
    // Cleared before the handlers run, so the source already counts as idle if one of them borrows
    // it again.
    isPlaying_ = false;
    // The borrower's handler may borrow the source again; it then keeps its new handlers.
    engine::Event<engine::Transform*> handlers = PlaySoundIsStoppedEvent;
    PlaySoundIsStoppedEvent.Clear();
    handlers.Invoke(transform());
}

void Sound3DItem::HardStop() {
    // The timer goes first; left running, it would later stop whatever sound the source had been
    // lent to by then.
    tweenPlay.Kill();
    Stop();
}

void Sound3DItem::OnDestroy() {
    tweenPlay.Kill();
}

// ---- the controller ----

SoundController* SoundController::Current() {
    // Start is called by hand because callers need current_ and the pools at once, not at the
    // engine's own start step. When the engine calls Start again, started_ makes it return.
    if (!current_) {
        engine::GameObject* go = engine::GameObject::Create("SoundController");
        auto* controller = go->AddComponent<SoundController>();
        controller->Start();
    }
    return current_.get();
}

void SoundController::InstallOnFirstScene() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // The token is static because the captureless handler needs it to remove itself; after the
    // first scene load the handler does not run again.
    static engine::Event<engine::Scene>::Token token = 0;
    token = engine::SceneManager::sceneLoaded().Add([](engine::Scene) {
        engine::SceneManager::sceneLoaded().Remove(token);
        Current();
        TapSourceSingleton::Create();
    });
}

void SoundController::Start() {
    if (started_) return;
    started_ = true;
    // A second controller removes itself here before building pools or registering for settings
    // changes.
    if (current_ && current_.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    current_ = this;
    if (!SoundsList::isInited()) SoundsList::Init();
    Refresh();
    engine::DontDestroyOnLoad(gameObject());
    UISettingsGroup::OnSettingsChangedEvent.Add(this, &SoundController::CorrectVolume);
}

void SoundController::OnDestroy() {
    UISettingsGroup::OnSettingsChangedEvent.Remove(this, &SoundController::CorrectVolume);
    // A duplicate leaving through Start also ends up here, and must not clear the reference to the
    // live controller.
    if (current_.get() == this) current_.reset();
}

// Clears the children and both lists, then builds the two parents and their sources from the count
// fields. The loop relies on DestroyImmediate lowering childCount before the next check.
// References remembered from earlier cues are not touched here.
void SoundController::Refresh() {
    while (gameObject()->childCount() > 0) engine::DestroyImmediate(gameObject()->GetChild(0));
    sources2D.clear();
    sources3D.clear();
    auto* p2 = engine::GameObject::Create("Parent 2D", transform());
    auto* p3 = engine::GameObject::Create("Parent 3D", transform());
    parent2D = p2->transform();
    parent3D = p3->transform();
    for (int i = 1; i <= sources2DCount; ++i) {
        auto* go = engine::GameObject::Create("Source2D-" + std::to_string(i), p2->transform());
        auto* source = go->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->loop = false;
        sources2D.emplace_back(source);
    }
    for (int i = 1; i <= sources3DCount; ++i) {
        auto* go = engine::GameObject::Create("Source3D-" + std::to_string(i), p3->transform());
        auto* source = go->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        source->spatialBlend = 1.0f;
        auto* item = go->AddComponent<Sound3DItem>();
        // Has to be set before the item is lent out, since Sound3DItem::Play returns without a
        // sound when source is null.
        item->source = source;
        sources3D.emplace_back(item);
    }
}

// Maps a cue name to the field that remembers its source, or null for a cue that needs no later
// access. The pointer is to the field itself, so callers can both read and replace the reference.
engine::Ref<engine::AudioSource>* SoundController::Remembered(const std::string& name) {
    if (name == "RateGameBlaBla") return &blaBlaAudio;
    if (name == "StreamEvent") return &streamEventAudio;
    if (name == "ActiveGame") return &activeGameAudio;
    if (name == "MoneyMonitor2") return &upgradeAudio;
    if (name == "SM_Process") return &slotMachineProcess;
    return nullptr;
}

// Plays at the given volume as it stands; unlike Play3D it does not read the player's setting. An
// unknown name is logged and skipped.
void SoundController::Play2D(const std::string& name, float volume) {
    const SoundItem* item = SoundsList::Get(name);
    if (item == nullptr) {
        engine::Debug::LogWarning("SoundController: no sound named " + name + " in the sound list");
        return;
    }
    if (sources2D.empty()) return;
    engine::AudioSource* source = nullptr;
    for (const auto& s : sources2D) {
        if (s && !s->isPlaying()) {
            source = s.get();
            break;
        }
    }
    // Every source busy: cut a random one, so the newest cue is always heard.
    if (source == nullptr)
        source = sources2D[static_cast<std::size_t>(engine::Random::Index(sources2DCount))].get();
    if (source == nullptr) return;
    source->clip = item->Audio;
    source->loop = item->IsLoop;
    source->volume = volume;
    source->Play();
    // Remembered after the source is chosen, so a cue played twice points to its latest source.
    if (auto* remembered = Remembered(name)) *remembered = source;
}

void SoundController::Stop2D(const std::string& name) {
    // This cue is left to play out, and its remembered source is kept so that CorrectVolume can
    // still reach it.
    if (name == "MoneyMonitor2") return;
    engine::Ref<engine::AudioSource>* remembered = Remembered(name);
    if (remembered == nullptr || !*remembered) return;
    // The source may meanwhile play another cue: that one is left alone.
    engine::AudioSource* source = remembered->get();
    const SoundItem* item = SoundsList::Get(name);
    if (item != nullptr && source->clip == item->Audio) source->Stop();
    remembered->reset();
}

// Lends the first idle positioned source to newParent for the given time, with localPoint measured
// in that parent's space. When every source is busy the sound is dropped without a log, whereas
// Play2D would cut one.
void SoundController::Play3D(const std::string& name, float time, engine::Transform* newParent,
                             engine::Vector3 localPoint) {
    const SoundItem* item = SoundsList::Get(name);
    if (item == nullptr) {
        engine::Debug::LogWarning("SoundController: no sound named " + name + " in the sound list");
        return;
    }
    for (const auto& s : sources3D) {
        if (!s || s->IsPlaying()) continue;
        s->transform()->SetParent(newParent, false);
        s->transform()->SetLocalPosition(localPoint);
        // Brings the source back under the 3D parent when it stops. Sound3DItem::Stop clears its
        // handlers, so this one is added anew for each loan. The parent is captured as a Ref
        // because it may be gone by the time the sound ends.
        s->PlaySoundIsStoppedEvent.Add([home = parent3D](engine::Transform* t) {
            if (home && t) t->SetParent(home.get(), false);
        });
        s->Play(*item, time);
        return;
    }
}

void SoundController::Stop() {
    for (const auto& s : sources2D) {
        if (s) s->Stop();
    }
    for (const auto& s : sources3D) {
        // HardStop also cancels the timer and runs the stop handlers, so lent sources return to
        // the pool's parent.
        if (s) s->HardStop();
    }
}

void SoundController::Volume(float v) {
    // Uses current() and not Current(), so that setting a volume does not create a controller.
    SoundController* c = current();
    if (c == nullptr) return;
    for (const auto& s : c->sources2D) {
        if (s) s->volume = v;
    }
    for (const auto& s : c->sources3D) {
        if (s && s->source) s->source->volume = SoundAndMusicSettings::SoundVolume();
    }
}

bool SoundController::IsPlaying(const std::string& name) const {
    const SoundItem* item = SoundsList::Get(name);
    if (item == nullptr || !item->Audio) return false;
    for (const auto& s : sources2D) {
        if (s && s->clip == item->Audio) return true;
    }
    return false;
}

void SoundController::CorrectVolume(Data::SettingType type, int value) {
    // Other settings are ignored, and so is switching sound off: a value of 0 returns here, while
    // 1 restores the levels below. Cues that have not played yet have no remembered source and are
    // skipped.
    if (type != Data::SettingType::Sound || value <= 0) return;
    if (streamEventAudio) streamEventAudio->volume = 0.2f;
    if (upgradeAudio) upgradeAudio->volume = 0.3f;
    if (blaBlaAudio) blaBlaAudio->volume = 0.5f;
}

}  // namespace SoundAndMusicTools
