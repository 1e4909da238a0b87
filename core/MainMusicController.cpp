/*
 * Keeps one music player alive across scenes and moves it through its track list. The first player
 * to start becomes current_, begins playing and launches a check that runs once a second and goes
 * on to the next track when the source is silent. A later player compares its list with the
 * current one, hands it over if it differs, and destroys its own object. The static calls act on
 * current_ and do nothing without one.
 */
#include "core/MainMusicController.h"

#include <algorithm>

#include "core/CustomePlayerSettings.h"
#include "core/SoundsList.h"
#include "engine/GameObject.h"
#include "engine/Random.h"

namespace SoundAndMusicTools {

void MainMusicController::Volume(float value) {
    if (current_ && current_->source_) current_->source_->volume = value;
}

void MainMusicController::Speed(float value) {
    if (current_ && current_->source_) current_->source_->pitch = value;
}

void MainMusicController::Replay() {
    if (!current_ || current_->musics.empty()) return;
    current_->PlayIndex(engine::Random::Index(static_cast<int>(current_->musics.size())));
}

void MainMusicController::Start() {
    if (current_ && current_.get() != this) {
        MainMusicController* player = current_.get();
        const bool sameLength = player->musics.size() == musics.size();
        const bool allFound =
            std::all_of(player->musics.begin(), player->musics.end(), [this](const std::string& m) {
                return std::find(musics.begin(), musics.end(), m) != musics.end();
            });
        // Order does not matter: A, B against B, A leaves the running track alone, while a
        // differing list switches to a random track of the new one.
        if (!sameLength || !allFound) {
            player->musics = musics;
            if (!musics.empty()) player->PlayIndex(engine::Random::Index(static_cast<int>(musics.size())));
        }
        engine::Destroy(gameObject());
        return;
    }
    current_ = this;
    // From -1, PlayNext arrives at index 0.
    activeMusicIndex_ = -1;
    source_ = GetOrAdd();
    PlayNext();
    StartRoutine(CheckRoutine());
    // Only the player outlives the scene: kept under the main game's object it would keep the whole scene's
    // interface alive with it.
    transform()->SetParent(nullptr);
    engine::DontDestroyOnLoad(gameObject());
    Volume(CustomePlayerSettings::GetMusicVolume());
}

engine::AudioSource* MainMusicController::GetOrAdd() {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (source == nullptr) {
        source = gameObject()->AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
    }
    return source;
}

// A duplicate being destroyed must not clear the reference to the real player.
void MainMusicController::OnDestroy() {
    if (current_.get() == this) current_.reset();
}

void MainMusicController::PlayNext() {
    if (musics.empty()) return;
    // Wraps round: with three tracks, index 2 is followed by 0.
    PlayIndex((activeMusicIndex_ + 1) % static_cast<int>(musics.size()));
}

void MainMusicController::PlayIndex(int index) {
    if (!source_ || index < 0 || index >= static_cast<int>(musics.size())) return;
    // Stored before the lookup, so a track with no sound item or clip is passed over at the next
    // check instead of being tried again.
    activeMusicIndex_ = index;
    const SoundItem* item = SoundsList::Get(musics[static_cast<std::size_t>(index)]);
    if (item == nullptr || !item->Audio) return;
    source_->clip = item->Audio;
    // A looping source would never fall silent, and CheckRoutine would never move on.
    source_->loop = false;
    source_->Play();
}

engine::Routine MainMusicController::CheckRoutine() {
    for (;;) {
        co_await engine::WaitForSeconds(1.0);
        if (source_ && !source_->isPlaying()) PlayNext();
    }
}

}  // namespace SoundAndMusicTools
