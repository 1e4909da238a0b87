#pragma once

#include <SDL_mixer.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/AudioBackend.h"

namespace app::desktop {

// Plays the sound list's clips through SDL_mixer. A clip whose file is not under assets/ plays
// nothing and fails nothing: its source keeps time as it does headless.
class SdlAudio : public engine::AudioBackend {
  public:
    // Opens the sound device; null (and a warning) when there is none, so the game runs silent.
    static std::unique_ptr<SdlAudio> Open();
    ~SdlAudio() override;

    void Play(uint64_t voice, const engine::AudioClip& clip, const engine::AudioVoice& params) override;
    void Update(uint64_t voice, const engine::AudioVoice& params) override;
    void Stop(uint64_t voice) override;
    void SetListener(engine::Vector3 position, engine::Quaternion rotation) override;

  private:
    SdlAudio() = default;
    Mix_Chunk* Chunk(const std::string& file);
    // The channel still playing this voice, or -1 (it ended, or another voice took the channel).
    int ChannelOf(uint64_t voice) const;
    void Apply(int channel, const engine::AudioVoice& params);

    struct Playing {
        int channel = -1;
        Mix_Chunk* chunk = nullptr;
    };
    std::unordered_map<std::string, Mix_Chunk*> chunks_;  // null: no such file, or unreadable
    std::unordered_map<uint64_t, Playing> voices_;
    engine::Vector3 listener_{};
};

}  // namespace app::desktop
