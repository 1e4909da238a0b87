/*
 * Plays clips through SdlAudio on SDL's dummy driver and reads SDL_mixer's channel counts to see
 * the effect. The one clip with a file is a WAV generated in a per-process temporary folder, which
 * serves as the assets path. The number given to Play ties later Update and Stop calls to that
 * sound.
 */
#include "app/desktop/SdlAudio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/Application.h"

namespace {

namespace fs = std::filesystem;

// A short silent 16-bit mono WAV file.
void WriteWav(const fs::path& path, int samples) {
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&f](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&f](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    // Sizes are in bytes: 22050 samples give 44100 of data and a RIFF size of 44136.
    f.write("RIFF", 4), u32(36 + samples * 2), f.write("WAVEfmt ", 8), u32(16), u16(1), u16(1), u32(22050),
        u32(44100), u16(2), u16(16), f.write("data", 4), u32(samples * 2);
    for (int i = 0; i < samples; ++i) u16(0);
}

TEST(SdlAudio, ClipsWithAFilePlayAndStopAndClipsWithoutOneFailNothing) {
    // Must precede Open, as SDL picks its driver when audio starts.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const fs::path dir = fs::temp_directory_path() / ("tapcast-audio-" + std::to_string(getpid()));
    fs::create_directories(dir / "sounds");
    WriteWav(dir / "sounds" / "tap.wav", 22050);
    engine::Application::SetAssetsPath(dir.string());

    std::unique_ptr<app::desktop::SdlAudio> audio = app::desktop::SdlAudio::Open();
    ASSERT_NE(audio, nullptr);
    engine::AudioVoice loud;
    // Looping keeps the one-second clip from ending before the checks.
    loud.loop = true;
    for (const char* file : {"sounds/missing.ogg", "../outside.wav", "", "/etc/passwd"}) {
        audio->Play(1, engine::AudioClip{"Missing", file, 1.0f}, loud);
        audio->Update(1, loud);
        audio->Stop(1);
        EXPECT_EQ(Mix_Playing(-1), 0) << file;
    }
    audio->Play(2, engine::AudioClip{"Tap", "sounds/tap.wav", 1.0f}, loud);
    EXPECT_EQ(Mix_Playing(-1), 1);
    engine::AudioVoice paused = loud;
    paused.pitch = 0.0f;
    audio->Update(2, paused);
    // Mix_Playing counts paused channels too, so only Mix_Paused shows the hold.
    EXPECT_EQ(Mix_Paused(-1), 1) << "a held source holds its sound";
    audio->Update(2, loud);
    EXPECT_EQ(Mix_Paused(-1), 0);
    audio->Stop(2);
    EXPECT_EQ(Mix_Playing(-1), 0);
    audio.reset();
    fs::remove_all(dir);
}

}  // namespace
