#pragma once
// Helpers of the drawing tests: one picture drawn off screen with the software renderer, as the window's is,
// and its pixels read back; the scenes' UI rects and the world emptied after a case.
#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "app/desktop/SdlRenderer.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/ui/RectTransform.h"

namespace desktoptest {

struct PixelTarget {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<app::desktop::SdlRenderer> renderer;
    // `straight`: the renderer is given the picture too, as the window's is, and blends into its pixels.
    // `format`: the picture's layout (an X window's is XRGB8888, with no alpha).
    PixelTarget(int w, int h, bool straight = false, Uint32 format = SDL_PIXELFORMAT_RGBA32) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
        sdl = SDL_CreateSoftwareRenderer(surface);
        renderer = std::make_unique<app::desktop::SdlRenderer>(sdl, straight ? surface : nullptr);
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

// A UI rect under parent, placed at its anchors' point and sized.
inline engine::GameObject* Rect(const char* name, engine::GameObject* parent, engine::Vector2 at,
                                engine::Vector2 size) {
    engine::GameObject* go = engine::GameObject::Create<engine::ui::RectTransform>(name, parent->transform());
    auto* rt = static_cast<engine::ui::RectTransform*>(go->transform());
    rt->SetAnchoredPosition(at);
    rt->SetSizeDelta(size);
    return go;
}

// Every root of the active scene destroyed at once, so the next case draws a scene of its own.
inline void DestroyAllRoots() {
    for (engine::GameObject* root : engine::SceneManager::GetActiveScene().GetRootGameObjects())
        engine::DestroyImmediate(root);
}

}  // namespace desktoptest
