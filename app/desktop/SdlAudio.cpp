/*
 * Plays the engine's voices on SDL_mixer channels. Play loads a clip through Chunk, starts it on a
 * free channel and records voice, channel and chunk in voices_. Update and Stop find the channel
 * again through ChannelOf and do nothing to the sound once it has ended. Volume, panning and
 * pausing go through Apply, which reads the position last given to SetListener.
 */
#include "app/desktop/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/Application.h"
#include "engine/Debug.h"

namespace app::desktop {

namespace {
constexpr int kChannels = 32;
}  // namespace

std::unique_ptr<SdlAudio> SdlAudio::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engine::Debug::LogWarning(std::string("No sound device, the game runs silent: ") + SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engine::Debug::LogWarning(std::string("The sound device couldn't be opened, the game runs silent: ") +
                                  Mix_GetError());
        // Undoes the steps already taken, since no object exists whose destructor would do it.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<SdlAudio>(new SdlAudio());
}

SdlAudio::~SdlAudio() {
    // Chunks are freed while the mixer is still open, so closing comes after the loop. voices_
    // only borrows these pointers.
    Mix_HaltChannel(-1);
    for (auto& [file, chunk] : chunks_) {
        if (chunk) Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudio::Chunk(const std::string& file) {
    if (const auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    // Clip files are named by the sound list; one that would leave the assets folder is not played.
    const bool safe = !file.empty() && file.find("..") == std::string::npos && file[0] != '/';
    const std::string path = engine::Files::Join(engine::Application::assetsPath(), file);
    if (safe && engine::Files::Exists(path)) {
        chunk = Mix_LoadWAV(path.c_str());
        if (chunk == nullptr)
            engine::Debug::LogWarning("Sound " + path + " couldn't be read: " + Mix_GetError());
    }
    // A null is stored too, so a missing or unreadable file is tried and warned about once.
    chunks_[file] = chunk;
    return chunk;
}

int SdlAudio::ChannelOf(uint64_t voice) const {
    const auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.channel < 0) return -1;
    const int ch = it->second.channel;
    // Mix_GetChunk still names the last chunk after it ends, hence the Mix_Playing test. A paused
    // channel counts as playing, so a held voice keeps its place.
    return Mix_Playing(ch) && Mix_GetChunk(ch) == it->second.chunk ? ch : -1;
}

void SdlAudio::Apply(int channel, const engine::AudioVoice& params) {
    float volume = std::clamp(params.volume, 0.0f, 1.0f);
    Mix_Volume(channel, static_cast<int>(std::lround(volume * MIX_MAX_VOLUME)));
    if (params.spatial) {
        // Left-right placement from where the source sits beside the listener.
        const float dx = std::clamp((params.position.x - listener_.x) / 10.0f, -1.0f, 1.0f);
        // A source 5 units to the right gives dx 0.5, so right is 191 and left 64; from 10 units
        // on, one side is silent.
        const Uint8 right = static_cast<Uint8>(std::lround(127.5f + dx * 127.5f));
        Mix_SetPanning(channel, static_cast<Uint8>(255 - right), right);
    } else {
        Mix_SetPanning(channel, 255, 255);
    }
    // A pitch of 0 (or a paused source) holds the sound where it is.
    if (params.pitch <= 0.0f)
        Mix_Pause(channel);
    else if (Mix_Paused(channel))
        Mix_Resume(channel);
}

void SdlAudio::Play(uint64_t voice, const engine::AudioClip& clip, const engine::AudioVoice& params) {
    Stop(voice);
    Mix_Chunk* chunk = Chunk(clip.file);
    if (chunk == nullptr) return;
    const int channel = Mix_PlayChannel(-1, chunk, params.loop ? -1 : 0);
    if (channel < 0) return;  // every channel busy: this one is not heard
    // Drops ended voices that held this channel: with the same chunk playing again, ChannelOf
    // would take the new sound for theirs.
    for (auto it = voices_.begin(); it != voices_.end();) {
        it = it->second.channel == channel ? voices_.erase(it) : std::next(it);
    }
    voices_[voice] = {channel, chunk};
    Apply(channel, params);
}

void SdlAudio::Update(uint64_t voice, const engine::AudioVoice& params) {
    const int channel = ChannelOf(voice);
    if (channel >= 0) Apply(channel, params);
}

void SdlAudio::Stop(uint64_t voice) {
    const int channel = ChannelOf(voice);
    if (channel >= 0) Mix_HaltChannel(channel);
    voices_.erase(voice);
}

// The rotation is ignored, so panning follows the world's x axis. Playing sounds take up the new
// position at their next Update.
void SdlAudio::SetListener(engine::Vector3 position, engine::Quaternion) {
    listener_ = position;
}

}  // namespace app::desktop
