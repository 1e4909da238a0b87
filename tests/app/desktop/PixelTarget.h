#pragma once
// One picture drawn off screen with the software renderer, as the window's is, and its pixels read back.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/desktop/SdlRenderer.h"

namespace desktoptest {

struct PixelTarget {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<app::desktop::SdlRenderer> renderer;
    PixelTarget(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        sdl = SDL_CreateSoftwareRenderer(surface);
        renderer = std::make_unique<app::desktop::SdlRenderer>(sdl);
    }
    ~PixelTarget() {
        renderer.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    PixelTarget(const PixelTarget&) = delete;
    PixelTarget& operator=(const PixelTarget&) = delete;
    std::vector<uint32_t> Pixels() const {
        SDL_RenderFlush(sdl);
        std::vector<uint32_t> out;
        for (int y = 0; y < surface->h; ++y)
            for (int x = 0; x < surface->w; ++x)
                out.push_back(static_cast<const uint32_t*>(surface->pixels)[y * (surface->pitch / 4) + x]);
        return out;
    }
};

}  // namespace desktoptest
