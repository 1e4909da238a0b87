#include "app/desktop/SdlRenderer.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>
#include <string_view>

#include "engine/Application.h"
#include "engine/Debug.h"

namespace app::desktop {

struct SdlRenderer::Token {
    std::string text;
    bool bold = false;
    bool hasColor = false;
    engine::Color color;
    bool sprite = false;
    bool space = false;
    bool newline = false;
    bool fallback = false;  // drawn in the fallback font
    int width = 0;
};

struct SdlRenderer::Broken {
    std::vector<std::vector<Token>> lines;
    std::vector<int> widths;
    int lineSkip = 0;
    int pixels = 0;
    // Regular, bold, and the fallback font's regular and bold; shared with texts of other sizes.
    std::array<Face*, 4> faces{};

    Face* FaceOf(const Token& t) const { return faces[(t.fallback ? 2 : 0) + (t.bold ? 1 : 0)]; }
    // The token's font, set to this size: every measure and every drawing goes through here.
    TTF_Font* FontOf(const Token& t) const { return AtSize(FaceOf(t), pixels); }
    bool Fits(const PixelRect& rect) const;
    // From the first line's top to the last line's baseline area: the lines between at the font's skip.
    float Height() const;
};

namespace {

constexpr float kCornerRadius = 8.0f;  // canvas units, for images without a sprite
constexpr uint64_t kKeepUnusedFrames = 600;
// Scaled pictures and soft edges are quickly made again: kept three seconds unused, and one drawn in one
// frame alone (a size or fade of an animation) one second.
constexpr uint64_t kKeepUnusedPictureFrames = 180;
constexpr uint64_t kKeepOnceUsedFrames = 60;
// A sprite off screen for half a minute is given back, and read again when next shown (an icon read at a
// row's size takes well under a millisecond).
constexpr uint64_t kKeepUnusedSpriteFrames = 1800;
// The largest an SVG is read at, and what sliced and tiled images take their borders and tiles from.
constexpr int kSvgPixels = 256;
constexpr int kSmallestSvgPixels = 16;

// The power of two at or above what a copy needs, within the sizes an SVG is read at.
int SvgPixelsFor(int pixels) {
    int out = kSmallestSvgPixels;
    while (out < pixels && out < kSvgPixels) out *= 2;
    return out;
}

// The size a copy of the command's sprite needs: the larger side of its rect; sliced and tiled images take
// their borders and tiles from the picture's size, so those read it whole.
int ShownPixels(const DrawCommand& c) {
    if (c.type == engine::ui::ImageType::Sliced || c.type == engine::ui::ImageType::Tiled) return kSvgPixels;
    return static_cast<int>(std::ceil(std::max(c.rect.w, c.rect.h)));
}

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_FRect ToSdl(const PixelRect& r) {
    return {r.x, r.y, r.w, r.h};
}

// The first font that exists: one shipped under assets/fonts/, else the system's DejaVu Sans.
std::string FindFont(bool bold) {
    const std::string shipped =
        engine::Files::Join(engine::Application::assetsPath(), bold ? "fonts/Bold.ttf" : "fonts/Regular.ttf");
    if (engine::Files::Exists(shipped)) return shipped;
    const std::string system = bold ? TAPCAST_FONT_BOLD : TAPCAST_FONT_REGULAR;
    if (!system.empty() && engine::Files::Exists(system)) return system;
    return {};
}

// The font for letters the main one has no glyph for: one shipped under assets/fonts/, else the system's.
std::string FindFallbackFont(bool bold) {
    const std::string shipped = engine::Files::Join(engine::Application::assetsPath(),
                                                    bold ? "fonts/FallbackBold.ttf" : "fonts/Fallback.ttf");
    if (engine::Files::Exists(shipped)) return shipped;
    const std::string system = bold ? TAPCAST_FONT_FALLBACK_BOLD : TAPCAST_FONT_FALLBACK;
    if (!system.empty() && engine::Files::Exists(system)) return system;
    return {};
}

// The code points of a UTF-8 text; a broken byte stands for itself, so nothing is skipped.
std::vector<Uint32> CodePoints(const std::string& s) {
    std::vector<Uint32> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        std::size_t extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        Uint32 cp = extra == 3 ? (b & 0x07u) : extra == 2 ? (b & 0x0Fu) : extra == 1 ? (b & 0x1Fu) : b;
        if (i + extra >= s.size()) {
            extra = 0;
            cp = b;
        }
        for (std::size_t k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

// Whether the font draws every letter of the text.
bool Provides(TTF_Font* font, const std::string& text) {
    for (Uint32 cp : CodePoints(text))
        if (cp > 0x20 && !TTF_GlyphIsProvided32(font, cp)) return false;
    return true;
}

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

uint64_t HashText(const std::string& s) {
    return std::hash<std::string>{}(s);
}

using Token = SdlRenderer::Token;

// Splits runs into words, spaces, line breaks and inline sprites, keeping each piece's style.
std::vector<Token> Tokenize(const DrawCommand& c) {
    std::vector<Token> tokens;
    for (const engine::ui::TextRun& run : c.runs) {
        Token style;
        style.bold = run.bold || c.bold;
        style.hasColor = run.hasColor;
        style.color = {run.color[0], run.color[1], run.color[2], run.color[3]};
        if (run.sprite >= 0) {
            Token t = style;
            t.sprite = true;
            tokens.push_back(t);
            continue;
        }
        std::size_t i = 0;
        while (i < run.text.size()) {
            Token t = style;
            const char ch = run.text[i];
            if (ch == '\n') {
                t.newline = true;
                ++i;
            } else if (ch == ' ' || ch == '\t') {
                t.space = true;
                t.text.push_back(' ');
                ++i;
            } else {
                // A line may also break after a hyphen inside a word ("RETRO-" / "CONSOLE").
                const std::size_t end = run.text.find_first_of(" \t\n", i);
                std::size_t stop = end == std::string::npos ? run.text.size() : end;
                const std::size_t hyphen = run.text.find('-', i + 1);
                if (hyphen != std::string::npos && hyphen + 1 < stop) stop = hyphen + 1;
                t.text = run.text.substr(i, stop - i);
                i = stop;
            }
            tokens.push_back(std::move(t));
        }
    }
    return tokens;
}

bool SameStyle(const Token& a, const Token& b) {
    return !a.sprite && !b.sprite && a.bold == b.bold && a.fallback == b.fallback &&
           a.hasColor == b.hasColor &&
           (!a.hasColor || (a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
                            a.color.a == b.color.a));
}

// Where a ray from the centre at this angle leaves the rectangle.
SDL_FPoint RayToEdge(const SDL_FRect& r, SDL_FPoint centre, float radians) {
    const float dx = std::cos(radians), dy = std::sin(radians);
    float t = 1e9f;
    if (dx > 1e-6f) t = std::min(t, (r.x + r.w - centre.x) / dx);
    if (dx < -1e-6f) t = std::min(t, (r.x - centre.x) / dx);
    if (dy > 1e-6f) t = std::min(t, (r.y + r.h - centre.y) / dy);
    if (dy < -1e-6f) t = std::min(t, (r.y - centre.y) / dy);
    if (t > 1e8f) t = 0.0f;
    return {centre.x + dx * t, centre.y + dy * t};
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target) : renderer_(renderer), target_(target) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // A translucent triangle is blended through a picture of the target's format, or of ARGB8888 where the
    // target has no alpha channel.
    if (SDL_Window* window = SDL_RenderGetWindow(renderer_); window || target_) {
        const Uint32 format = window ? SDL_GetWindowPixelFormat(window) : target_->format->format;
        blendFormat_ =
            SDL_ISPIXELFORMAT_ALPHA(format) ? format : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
    }
    if (TTF_Init() != 0)
        engine::Debug::LogError(std::string("Text drawing is unavailable: ") + TTF_GetError());
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    fontPath_[0] = FindFont(false);
    fontPath_[1] = FindFont(true);
    if (fontPath_[1].empty()) fontPath_[1] = fontPath_[0];
    fallbackPath_[0] = FindFallbackFont(false);
    fallbackPath_[1] = FindFallbackFont(true);
    if (fallbackPath_[1].empty()) fallbackPath_[1] = fallbackPath_[0];

    // A disc drawn once at a good size; corners and placeholders are slices of it, scaled.
    discSize_ = 128;
    if (SDL_Surface* s =
            SDL_CreateRGBSurfaceWithFormat(0, discSize_, discSize_, 32, SDL_PIXELFORMAT_RGBA32)) {
        auto* pixels = static_cast<Uint8*>(s->pixels);
        const float r = static_cast<float>(discSize_) / 2.0f;
        for (int y = 0; y < discSize_; ++y) {
            for (int x = 0; x < discSize_; ++x) {
                const float d =
                    std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r);
                Uint8* p = pixels + y * s->pitch + x * 4;
                p[0] = p[1] = p[2] = 255;
                p[3] = Byte(std::clamp(r - d + 0.5f, 0.0f, 1.0f));
            }
        }
        disc_ = Keep(SDL_CreateTextureFromSurface(renderer_, s), s);
        SDL_FreeSurface(s);
        if (disc_) {
            SDL_SetTextureBlendMode(disc_, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(disc_, SDL_ScaleModeLinear);
        }
    }
}

SdlRenderer::~SdlRenderer() {
    for (auto& [key, layout] : layouts_) {
        for (SDL_Texture* t : layout.owned) Forget(t);
    }
    for (auto& [key, picture] : scaled_) {
        SDL_DestroyTexture(picture.texture);
        SDL_FreeSurface(picture.pixels);
    }
    for (auto& [key, edge] : softEdges_) FreePieces(edge);
    for (auto& [texture, surface] : sources_) SDL_FreeSurface(surface);
    for (auto& [name, sprite] : sprites_) {
        for (const SpriteRead& r : sprite.reads) SDL_DestroyTexture(r.texture);
    }
    for (auto& styles : faces_)
        for (Face& face : styles) {
            if (face.font) TTF_CloseFont(face.font);
            if (face.file) munmap(face.file, face.fileSize);
        }
    if (disc_) SDL_DestroyTexture(disc_);
    IMG_Quit();
    TTF_Quit();
}

DrawStats SdlRenderer::Draw(const DrawList& list, const SDL_Rect& viewport) {
    const auto start = std::chrono::steady_clock::now();
    ++frame_;
    calls_ = 0;
    SDL_RenderSetViewport(renderer_, nullptr);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, clearTransparent ? 0 : 255);
    SDL_RenderClear(renderer_);
    ++calls_;
    SDL_RenderSetViewport(renderer_, &viewport);
    viewport_ = viewport;
    SDL_GetRendererOutputSize(renderer_, &targetW_, &targetH_);
    clip_ = {0, 0, viewport.w, viewport.h};
    limited_ = false;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    part_.clear();
    for (const DrawCommand& c : list.commands) part_.push_back(&c);
    DrawCommands(part_);
    SDL_RenderSetClipRect(renderer_, nullptr);
    EvictUnused(list);
    DrawStats stats;
    stats.drawCalls = calls_;
    stats.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    kept_.clear();
    return stats;
}

namespace {

// A list built by BuildDrawList carries each command's fingerprint; one made by hand is fingerprinted here.
uint64_t FingerprintOf(const DrawCommand& c) {
    return c.fingerprint != 0 ? c.fingerprint : CommandFingerprint(c);
}

SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    SDL_Rect out;
    SDL_UnionRect(&a, &b, &out);
    return out;
}

bool Meets(const SDL_Rect& a, const SDL_Rect& b) {
    return SDL_HasIntersection(&a, &b) == SDL_TRUE;
}

SDL_Rect Outward(const PixelRect& r, int margin) {
    const int x0 = static_cast<int>(std::floor(r.x)) - margin,
              y0 = static_cast<int>(std::floor(r.y)) - margin;
    const int x1 = static_cast<int>(std::ceil(r.x + r.w)) + margin,
              y1 = static_cast<int>(std::ceil(r.y + r.h)) + margin;
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

SDL_Rect SdlRenderer::Bounds(const DrawCommand& c) {
    SDL_Rect area = Outward(c.rect, 2);
    if (c.kind == DrawKind::Text) {
        // Letters may stand out of their box: the laid-out pieces say where they are.
        for (const Segment& seg : LayoutFor(c).segments)
            area = Union(
                area, Outward({c.rect.x + seg.place.x, c.rect.y + seg.place.y, seg.place.w, seg.place.h}, 2));
    }
    const SDL_Rect clip = Outward(c.clip, 0);
    SDL_Rect out{};
    if (!SDL_IntersectRect(&area, &clip, &out)) return {};
    return out;
}

bool SdlRenderer::ClipsExactly(const DrawCommand& c) const {
    if (!software_) return true;  // a graphics card cuts with a scissor and scales the same either way
    switch (c.kind) {
        case DrawKind::Polygon:
        case DrawKind::Mesh:
            return true;
        case DrawKind::Text:
            return std::none_of(c.runs.begin(), c.runs.end(),
                                [](const engine::ui::TextRun& r) { return r.sprite >= 0; });
        case DrawKind::Shape:
        case DrawKind::Image: {
            if (c.kind == DrawKind::Image && c.type == engine::ui::ImageType::Filled && c.fillAmount < 1.0f)
                return false;
            // Copies inside their own clip come scaled from the kept pictures, which any clip cuts exactly.
            const SDL_Rect whole = Outward(c.rect, 1), clip = Outward(c.clip, 0);
            return whole.x >= clip.x && whole.y >= clip.y && whole.x + whole.w <= clip.x + clip.w &&
                   whole.y + whole.h <= clip.y + clip.h;
        }
    }
    return false;
}

DrawStats SdlRenderer::DrawChanges(const DrawList& list, const SDL_Rect& viewport) {
    const bool same = !kept_.empty() && SDL_RectEquals(&viewport, &keptViewport_) && !clearTransparent &&
                      keepScaledPictures;
    if (!same || !software_) {
        // A graphics card's back buffer is not kept between frames: it draws everything, cheaply.
        const DrawStats stats = Draw(list, viewport);
        lastArea_ = {0, 0, viewport.w, viewport.h};
        areas_.assign(1, lastArea_);
        if (software_) {
            kept_.clear();
            for (const DrawCommand& c : list.commands) kept_.push_back({FingerprintOf(c), Bounds(c)});
            keptViewport_ = viewport;
        }
        return stats;
    }
    const auto start = std::chrono::steady_clock::now();
    ++frame_;
    calls_ = 0;
    // What differs: commands gone or new (a moved or changed one is both), and those now drawn in another
    // order than before among the ones kept. A kept command is matched with the earliest unmatched one of
    // the last frame with its fingerprint, and stands where it stood. The runs the two lists begin and end
    // with alike match one to one; only what lies between them is looked up.
    const std::size_t count = list.commands.size();
    std::vector<Kept>& now = now_;
    now.resize(count);
    std::size_t head = 0;
    while (head < count && head < kept_.size() &&
           FingerprintOf(list.commands[head]) == kept_[head].fingerprint) {
        now[head] = kept_[head];
        ++head;
    }
    std::size_t end = 0;  // alike at the end
    while (end < count - head && end < kept_.size() - head &&
           FingerprintOf(list.commands[count - 1 - end]) == kept_[kept_.size() - 1 - end].fingerprint) {
        now[count - 1 - end] = kept_[kept_.size() - 1 - end];
        ++end;
    }
    const std::size_t oldEnd = kept_.size() - end;
    byFingerprint_.clear();
    for (std::size_t i = head; i < oldEnd; ++i)
        byFingerprint_.push_back({kept_[i].fingerprint, static_cast<uint32_t>(i)});
    std::sort(byFingerprint_.begin(), byFingerprint_.end());
    taken_.assign(byFingerprint_.size(), 0);
    matched_.assign(kept_.size(), 1);
    for (std::size_t i = head; i < oldEnd; ++i) matched_[i] = 0;
    // The changed places, each a command's pixels before or after; gathered into a few boxes below.
    changes_.clear();
    std::size_t latest = 0;
    bool any = false;
    for (std::size_t i = head; i < count - end; ++i) {
        const DrawCommand& c = list.commands[i];
        const uint64_t fingerprint = FingerprintOf(c);
        const auto first = std::lower_bound(byFingerprint_.begin(), byFingerprint_.end(),
                                            std::pair<uint64_t, uint32_t>{fingerprint, 0});
        const std::size_t group = static_cast<std::size_t>(first - byFingerprint_.begin());
        const std::size_t next = group + (group < taken_.size() ? taken_[group] : 0);
        if (next >= byFingerprint_.size() || byFingerprint_[next].first != fingerprint) {
            now[i] = {fingerprint, Bounds(c)};
            changes_.push_back(now[i].bounds);
            continue;
        }
        ++taken_[group];
        const std::size_t was = byFingerprint_[next].second;
        matched_[was] = 1;
        now[i] = {fingerprint, kept_[was].bounds};  // the same command covers the same pixels
        if (any && was < latest) changes_.push_back(now[i].bounds);
        latest = std::max(latest, was);
        any = true;
    }
    for (std::size_t i = head; i < oldEnd; ++i)
        if (!matched_[i]) changes_.push_back(kept_[i].bounds);
    const SDL_Rect screen{0, 0, viewport.w, viewport.h};
    GatherBoxes(screen);
    // Commands that must be drawn whole widen the box they meet to all of them, until none is left half in
    // one; boxes that come to overlap are gathered again.
    for (bool grew = !areas_.empty(); grew;) {
        grew = false;
        for (SDL_Rect& area : areas_) {
            for (std::size_t i = 0; i < list.commands.size(); ++i) {
                const SDL_Rect& b = now[i].bounds;
                if (b.w <= 0 || b.h <= 0 || !Meets(b, area) || ClipsExactly(list.commands[i])) continue;
                SDL_Rect wider = Union(area, b), cut{};
                SDL_IntersectRect(&wider, &screen, &cut);
                if (!SDL_RectEquals(&cut, &area)) {
                    area = cut;
                    grew = true;
                }
            }
        }
        if (grew) {
            changes_.assign(areas_.begin(), areas_.end());
            GatherBoxes(screen);
        }
    }
    SDL_Rect whole{};
    if (!areas_.empty()) {
        SDL_RenderSetViewport(renderer_, &viewport);
        viewport_ = viewport;
        SDL_GetRendererOutputSize(renderer_, &targetW_, &targetH_);
        // Each box is drawn again on its own: cleared, then every command that meets it, cut to it (or
        // whole, lying inside it). Boxes may overlap; a later one draws its pixels again the same.
        for (const SDL_Rect& area : areas_) {
            SDL_RenderSetClipRect(renderer_, &area);
            SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
            SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
            SDL_RenderFillRect(renderer_, &area);
            ++calls_;
            limited_ = true;
            limit_ = area;
            part_.clear();
            for (std::size_t i = 0; i < list.commands.size(); ++i)
                if (now[i].bounds.w > 0 && Meets(now[i].bounds, area)) part_.push_back(&list.commands[i]);
            DrawCommands(part_);
            limited_ = false;
            whole = Union(whole, area);
        }
        SDL_RenderSetClipRect(renderer_, nullptr);
    }
    EvictUnused(list);
    std::swap(kept_, now_);
    lastArea_ = whole;
    DrawStats stats;
    stats.drawCalls = calls_;
    stats.milliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return stats;
}

void SdlRenderer::GatherBoxes(const SDL_Rect& screen) {
    // A box drawn on its own costs a clear and a pass over the list: two places are drawn as one box where
    // that adds few pixels no change asked for, and never more than a handful of boxes.
    constexpr long long kSpare = 1500;
    constexpr std::size_t kMostBoxes = 6;
    auto area = [](const SDL_Rect& r) { return static_cast<long long>(r.w) * r.h; };
    areas_.clear();
    for (const SDL_Rect& changed : changes_) {
        SDL_Rect r{};
        if (changed.w <= 0 || changed.h <= 0 || !SDL_IntersectRect(&changed, &screen, &r)) continue;
        areas_.push_back(r);
        // The newest box takes in those it may; one grown takes in the others again.
        for (bool joined = true; joined;) {
            joined = false;
            SDL_Rect& last = areas_.back();
            for (std::size_t j = 0; j + 1 < areas_.size(); ++j) {
                const SDL_Rect both = Union(areas_[j], last);
                SDL_Rect overlap{};
                const long long shared = SDL_IntersectRect(&areas_[j], &last, &overlap) ? area(overlap) : 0;
                if (area(both) > area(areas_[j]) + area(last) - shared + kSpare) continue;
                last = both;
                areas_.erase(areas_.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
                break;
            }
        }
    }
    // Too many boxes: the two whose joining adds the fewest pixels become one, until few enough.
    while (areas_.size() > kMostBoxes) {
        std::size_t bestA = 0, bestB = 1;
        long long best = -1;
        for (std::size_t a = 0; a < areas_.size(); ++a)
            for (std::size_t b = a + 1; b < areas_.size(); ++b) {
                const long long added = area(Union(areas_[a], areas_[b])) - area(areas_[a]) - area(areas_[b]);
                if (best < 0 || added < best) {
                    best = added;
                    bestA = a;
                    bestB = b;
                }
            }
        areas_[bestA] = Union(areas_[bestA], areas_[bestB]);
        areas_.erase(areas_.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
}

void SdlRenderer::DrawCommands(const std::vector<const DrawCommand*>& commands) {
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const DrawCommand& c = *commands[i];
        if (c.clip.empty()) continue;
        exact_ = !limited_ || ClipsExactly(c);
        SetClip(c.clip);
        switch (c.kind) {
            case DrawKind::Shape:
                Copy(disc_, nullptr, ToSdl(c.rect), c.color);
                break;
            case DrawKind::Polygon: {
                // The faces of the room go out together: one call for a run of faces under the same clip.
                std::size_t end = i + 1;
                while (end < commands.size() && commands[end]->kind == DrawKind::Polygon &&
                       commands[end]->clip == c.clip)
                    ++end;
                DrawPolygons(commands, i, end);
                i = end - 1;
                break;
            }
            case DrawKind::Image:
                DrawImage(c);
                break;
            case DrawKind::Text:
                DrawText(c);
                break;
            case DrawKind::Mesh:
                DrawMesh(c);
                break;
        }
    }
}

void SdlRenderer::SetClip(const PixelRect& clip) {
    const SDL_Rect r{static_cast<int>(std::floor(clip.x)), static_cast<int>(std::floor(clip.y)),
                     static_cast<int>(std::ceil(clip.x + clip.w) - std::floor(clip.x)),
                     static_cast<int>(std::ceil(clip.y + clip.h) - std::floor(clip.y))};
    SDL_Rect cut = r;
    if (limited_ && exact_ && !SDL_IntersectRect(&r, &limit_, &cut)) cut = {limit_.x, limit_.y, 0, 0};
    SDL_RenderSetClipRect(renderer_, &cut);
    cut_ = cut;
    clip_ = r;
}

bool SdlRenderer::BlendBoxes(const SDL_Rect* boxes, int count, const engine::Color& color) {
    if (target_ == nullptr || !software_ || !keepScaledPictures) return false;
    const SDL_PixelFormat& f = *target_->format;
    if (f.BytesPerPixel != 4 || f.Rloss != 0 || f.Gloss != 0 || f.Bloss != 0 ||
        (f.Amask != 0 && f.Aloss != 0))
        return false;
    // What SDL clips a fill to: the clip moved by the viewport, inside the viewport and the picture.
    SDL_Rect area{viewport_.x + cut_.x, viewport_.y + cut_.y, cut_.w, cut_.h};
    const SDL_Rect whole{0, 0, target_->w, target_->h};
    if (!SDL_IntersectRect(&area, &viewport_, &area) || !SDL_IntersectRect(&area, &whole, &area)) return true;
    // Everything asked of SDL so far lands first.
    SDL_RenderFlush(renderer_);
    if (SDL_MUSTLOCK(target_) && SDL_LockSurface(target_) != 0) return false;
    // SDL's sums: the colour taken by its alpha, then each channel kept by the rest.
    const unsigned a = Byte(color.a), keep = 255u - a;
    const unsigned r = Byte(color.r) * a / 255u, g = Byte(color.g) * a / 255u, b = Byte(color.b) * a / 255u;
    const bool alpha = f.Amask != 0;
    // Where each channel is a whole byte, the pixels are worked a byte at a time, sixteen bytes at a step,
    // with the same sums: v * keep / 255 is (t + 1 + (t >> 8)) >> 8 for t = v * keep, exactly, for every
    // byte.
    const bool bytes = SDL_BYTEORDER == SDL_LIL_ENDIAN && f.Rshift % 8 == 0 && f.Gshift % 8 == 0 &&
                       f.Bshift % 8 == 0 && f.Ashift % 8 == 0;
    if (bytes) {
        std::array<Uint16, 16> keeps{}, adds{};  // by byte of four pixels; zero for an unused byte
        const std::pair<Uint32, unsigned> channels[4] = {
            {f.Rshift, r}, {f.Gshift, g}, {f.Bshift, b}, {f.Ashift, a}};
        for (int k = 0; k < (alpha ? 4 : 3); ++k)
            for (unsigned p = 0; p < 4; ++p) {
                keeps[p * 4 + channels[k].first / 8] = static_cast<Uint16>(keep);
                adds[p * 4 + channels[k].first / 8] = static_cast<Uint16>(channels[k].second);
            }
        const auto blend = [&](Uint8* bytesOf, int j) {
            const unsigned t = static_cast<unsigned>(keeps[static_cast<std::size_t>(j)]) * bytesOf[j];
            bytesOf[j] = static_cast<Uint8>(((t + 1u + (t >> 8)) >> 8) + adds[static_cast<std::size_t>(j)]);
        };
        for (int i = 0; i < count; ++i) {
            SDL_Rect box{boxes[i].x + viewport_.x, boxes[i].y + viewport_.y, std::max(boxes[i].w, 1),
                         std::max(boxes[i].h, 1)};
            if (!SDL_IntersectRect(&box, &area, &box)) continue;
            for (int y = box.y; y < box.y + box.h; ++y) {
                Uint8* row = static_cast<Uint8*>(target_->pixels) + y * target_->pitch + box.x * 4;
                const int length = box.w * 4;
                int x = 0;
#ifdef __SSE2__
                const __m128i keepLanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keeps.data()));
                const __m128i addLanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(adds.data()));
                const __m128i one = _mm_set1_epi16(1), zero = _mm_setzero_si128();
                const auto sums = [&](__m128i v) {
                    const __m128i t = _mm_mullo_epi16(v, keepLanes);
                    return _mm_add_epi16(
                        _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, one), _mm_srli_epi16(t, 8)), 8),
                        addLanes);
                };
                for (; x + 16 <= length; x += 16) {
                    auto* at = reinterpret_cast<__m128i*>(row + x);
                    const __m128i v = _mm_loadu_si128(at);
                    _mm_storeu_si128(at, _mm_packus_epi16(sums(_mm_unpacklo_epi8(v, zero)),
                                                          sums(_mm_unpackhi_epi8(v, zero))));
                }
#endif
                for (; x + 16 <= length; x += 16)
                    for (int j = 0; j < 16; ++j) blend(row + x, j);
                for (int j = 0; x + j < length; ++j) blend(row + x, j);
            }
        }
        if (SDL_MUSTLOCK(target_)) SDL_UnlockSurface(target_);
        return true;
    }
    for (int i = 0; i < count; ++i) {
        // SDL fills a box of no width or height as one pixel wide or high.
        SDL_Rect box{boxes[i].x + viewport_.x, boxes[i].y + viewport_.y, std::max(boxes[i].w, 1),
                     std::max(boxes[i].h, 1)};
        if (!SDL_IntersectRect(&box, &area, &box)) continue;
        for (int y = box.y; y < box.y + box.h; ++y) {
            auto* row =
                reinterpret_cast<Uint32*>(static_cast<Uint8*>(target_->pixels) + y * target_->pitch) + box.x;
            for (int x = 0; x < box.w; ++x) {
                const Uint32 p = row[x];
                const unsigned pr = (p & f.Rmask) >> f.Rshift, pg = (p & f.Gmask) >> f.Gshift,
                               pb = (p & f.Bmask) >> f.Bshift, pa = alpha ? (p & f.Amask) >> f.Ashift : 255u;
                const unsigned nr = keep * pr / 255u + r, ng = keep * pg / 255u + g,
                               nb = keep * pb / 255u + b, na = keep * pa / 255u + a;
                row[x] = nr << f.Rshift | ng << f.Gshift | nb << f.Bshift | (alpha ? na << f.Ashift : 0u);
            }
        }
    }
    if (SDL_MUSTLOCK(target_)) SDL_UnlockSurface(target_);
    return true;
}

// Shapes without a texture are drawn with the renderer's own blend mode: blending only where a vertex is
// translucent.
void SdlRenderer::UseBlendFor(const std::vector<SDL_Vertex>& vertices) {
    const bool opaque =
        std::all_of(vertices.begin(), vertices.end(), [](const SDL_Vertex& v) { return v.color.a == 255; });
    SDL_SetRenderDrawBlendMode(renderer_, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void SdlRenderer::SetColor(const engine::Color& color) {
    const Uint8 alpha = Byte(color.a);
    SDL_SetRenderDrawColor(renderer_, Byte(color.r), Byte(color.g), Byte(color.b), alpha);
    // An opaque fill needs no blending; the software renderer then fills rows straight.
    SDL_SetRenderDrawBlendMode(renderer_, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void SdlRenderer::Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst,
                       const engine::Color& color) {
    if (texture == nullptr || dst.w <= 0.0f || dst.h <= 0.0f) return;
    // Where the software renderer puts the copy: each of corner and size cut to whole pixels.
    const SDL_Rect whole{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                         static_cast<int>(dst.h)};
    SDL_Surface* kept = nullptr;
    if (SDL_Texture* scaled =
            software_ && keepScaledPictures ? Scaled(texture, src, whole, &kept) : nullptr) {
        if (kept != nullptr && BlendCopy(kept, {0, 0, kept->w, kept->h}, whole, color)) {
            ++calls_;
            return;
        }
        SDL_SetTextureColorMod(scaled, Byte(color.r), Byte(color.g), Byte(color.b));
        SDL_SetTextureAlphaMod(scaled, Byte(color.a));
        SDL_RenderCopy(renderer_, scaled, nullptr, &whole);
        ++calls_;
        return;
    }
    if (software_ && keepScaledPictures) {
        // Not scaled: the picture's own pixels land one for one.
        if (SDL_Surface* pixels = KeptPixels(texture)) {
            const SDL_Rect from = src ? *src : SDL_Rect{0, 0, pixels->w, pixels->h};
            if (from.w == whole.w && from.h == whole.h && BlendCopy(pixels, from, whole, color)) {
                ++calls_;
                return;
            }
        }
    }
    SDL_SetTextureColorMod(texture, Byte(color.r), Byte(color.g), Byte(color.b));
    SDL_SetTextureAlphaMod(texture, Byte(color.a));
    SDL_RenderCopyF(renderer_, texture, src, &dst);
    ++calls_;
}

namespace {

// Where each channel of a four-byte pixel stands, for formats whose channels are whole bytes.
struct Bytes {
    int r = 0, g = 0, b = 0, a = 0;
    bool alpha = false;
};

bool BytesOf(const SDL_PixelFormat& f, Bytes& out) {
    if (f.BytesPerPixel != 4 || f.Rloss != 0 || f.Gloss != 0 || f.Bloss != 0 ||
        (f.Amask != 0 && f.Aloss != 0))
        return false;
    out = {f.Rshift, f.Gshift, f.Bshift, f.Ashift, f.Amask != 0};
    return true;
}

// The software renderer's ways of blending a picture over the target. A tinted or faded copy takes the tint,
// then the alpha, then keeps the rest of the target, each step divided by 255. A plain one leaves the clear
// pixels alone and lays the opaque ones, and mixes the rest by alpha / 256: a picture of another channel
// order moves each channel from the target's towards the picture's; one of the target's own order adds
// both shares cut on their own (the alpha as a full channel of the picture).
enum class Way { Tinted, Towards, Shares };

template <Way way>
void BlendRows(const SDL_Surface* src, int sx, int sy, SDL_Surface* dst, const SDL_Rect& cut, const Bytes& s,
               const Bytes& d, const SDL_Color& mod) {
    const unsigned mr = mod.r, mg = mod.g, mb = mod.b, ma = mod.a;
    const Uint32 alphaBits = d.alpha ? 0xFFu << d.a : 0u;
    for (int y = 0; y < cut.h; ++y) {
        const auto* in =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) + (sy + y) * src->pitch) +
            sx;
        auto* out =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(dst->pixels) + (cut.y + y) * dst->pitch) + cut.x;
        for (int x = 0; x < cut.w; ++x) {
            const Uint32 p = in[x];
            unsigned sa = (p >> s.a) & 0xFFu;
            if constexpr (way == Way::Tinted) sa = sa * ma / 255u;
            if (sa == 0) continue;  // see-through: the target stays as it is
            unsigned sr = (p >> s.r) & 0xFFu, sg = (p >> s.g) & 0xFFu, sb = (p >> s.b) & 0xFFu;
            if constexpr (way == Way::Tinted) {
                sr = sr * mr / 255u, sg = sg * mg / 255u, sb = sb * mb / 255u;
                if (sa < 255u) sr = sr * sa / 255u, sg = sg * sa / 255u, sb = sb * sa / 255u;
            } else if (sa == 255u) {
                out[x] = sr << d.r | sg << d.g | sb << d.b | alphaBits;
                continue;
            }
            const Uint32 q = out[x];
            const unsigned dr = (q >> d.r) & 0xFFu, dg = (q >> d.g) & 0xFFu, db = (q >> d.b) & 0xFFu;
            const unsigned da = d.alpha ? (q >> d.a) & 0xFFu : 255u;
            const unsigned keep = 255u - sa;
            unsigned nr, ng, nb, na;
            if constexpr (way == Way::Tinted) {
                nr = sr + keep * dr / 255u, ng = sg + keep * dg / 255u, nb = sb + keep * db / 255u;
                na = sa + keep * da / 255u;
            } else if constexpr (way == Way::Towards) {
                const int a = static_cast<int>(sa);
                const auto mix = [a](unsigned from, unsigned onto) {
                    const int o = static_cast<int>(onto);
                    return static_cast<unsigned>(o + (((static_cast<int>(from) - o) * a) >> 8));
                };
                nr = mix(sr, dr), ng = mix(sg, dg), nb = mix(sb, db);
                na = sa + ((keep * da) >> 8);
            } else {
                nr = ((sr * sa) >> 8) + ((dr * keep) >> 8), ng = ((sg * sa) >> 8) + ((dg * keep) >> 8);
                nb = ((sb * sa) >> 8) + ((db * keep) >> 8), na = ((255u * sa) >> 8) + ((da * keep) >> 8);
            }
            out[x] = nr << d.r | ng << d.g | nb << d.b | (d.alpha ? na << d.a : 0u);
        }
    }
}

#ifdef __SSE2__
// BlendRows four pixels at a step, with the same sums on 16-bit lanes: v / 255 is (v + 1 + (v >> 8)) >> 8 for
// every v up to 255 * 255, and a plain mix's s * a + d * (256 - a) stays under 65536. The picture's pixels
// are first put in the target's channel order (the same, or red and blue swapped); `alphaAt` is the alpha's
// byte in that order. Returns how many pixels of each row it did; BlendRows does the rest.
template <Way way, int alphaAt>
int BlendRowsWide(const SDL_Surface* src, int sx, int sy, SDL_Surface* dst, const SDL_Rect& cut, bool swap,
                  bool targetAlpha, const SDL_Color& mod, const Bytes& d) {
    const int wide = cut.w & ~3;
    if (wide == 0) return 0;
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi16(1), full = _mm_set1_epi16(255);
    constexpr int kShuffle = alphaAt * 0x55;  // every lane of a pixel from its alpha lane
    // The lanes of one pixel's alpha, and the tint in the target's order, twice (two pixels a register).
    alignas(16) std::array<Uint16, 8> alphaLane{}, tint{};
    for (int k = 0; k < 2; ++k) {
        alphaLane[static_cast<std::size_t>(k * 4 + alphaAt)] = 0xFFFF;
        tint[static_cast<std::size_t>(k * 4 + d.r / 8)] = mod.r;
        tint[static_cast<std::size_t>(k * 4 + d.g / 8)] = mod.g;
        tint[static_cast<std::size_t>(k * 4 + d.b / 8)] = mod.b;
        tint[static_cast<std::size_t>(k * 4 + alphaAt)] = mod.a;
    }
    const __m128i alphaMask = _mm_load_si128(reinterpret_cast<const __m128i*>(alphaLane.data()));
    const __m128i tintLanes = _mm_load_si128(reinterpret_cast<const __m128i*>(tint.data()));
    // With no alpha in the target, its spare byte comes out clear, as SDL writes it.
    const __m128i spare =
        targetAlpha ? _mm_set1_epi32(-1) : _mm_set1_epi32(static_cast<int>(~(0xFFu << (alphaAt * 8))));
    const auto div255 = [&](__m128i v) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, one), _mm_srli_epi16(v, 8)), 8);
    };
    const auto spread = [](__m128i v) {
        return _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, kShuffle), kShuffle);
    };
    const auto select = [](__m128i mask, __m128i yes, __m128i no) {
        return _mm_or_si128(_mm_and_si128(mask, yes), _mm_andnot_si128(mask, no));
    };
    // Two pixels of the picture (in the target's order) over two of the target, on 16-bit lanes.
    const auto blend = [&](__m128i p, __m128i q) {
        if constexpr (way == Way::Tinted) {
            const __m128i tinted = div255(_mm_mullo_epi16(p, tintLanes));
            const __m128i a = spread(tinted);
            const __m128i pre = select(alphaMask, tinted, div255(_mm_mullo_epi16(tinted, a)));
            return _mm_add_epi16(pre, div255(_mm_mullo_epi16(q, _mm_sub_epi16(full, a))));
        } else if constexpr (way == Way::Towards) {
            const __m128i a = spread(p);
            const __m128i keep = _mm_sub_epi16(full, a);
            const __m128i mixed = _mm_srli_epi16(
                _mm_add_epi16(_mm_mullo_epi16(p, a), _mm_mullo_epi16(q, _mm_add_epi16(keep, one))), 8);
            const __m128i alpha = _mm_add_epi16(a, _mm_srli_epi16(_mm_mullo_epi16(keep, q), 8));
            const __m128i out = select(alphaMask, alpha, mixed);
            return select(_mm_cmpeq_epi16(a, full), select(alphaMask, full, p),
                          select(_mm_cmpeq_epi16(a, zero), q, out));
        } else {
            const __m128i a = spread(p);
            const __m128i keep = _mm_sub_epi16(full, a);
            const __m128i whole = _mm_or_si128(p, _mm_and_si128(alphaMask, full));
            const __m128i out = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(whole, a), 8),
                                              _mm_srli_epi16(_mm_mullo_epi16(q, keep), 8));
            return select(_mm_cmpeq_epi16(a, full), whole, select(_mm_cmpeq_epi16(a, zero), q, out));
        }
    };
    const __m128i keepMiddle = _mm_set1_epi32(static_cast<int>(0xFF00FF00u)), low = _mm_set1_epi32(0xFF);
    const __m128i alphaBytes = _mm_set1_epi32(static_cast<int>(0xFFu << (alphaAt * 8)));
    for (int y = 0; y < cut.h; ++y) {
        const Uint8* in = static_cast<const Uint8*>(src->pixels) + (sy + y) * src->pitch + sx * 4;
        Uint8* out = static_cast<Uint8*>(dst->pixels) + (cut.y + y) * dst->pitch + cut.x * 4;
        for (int x = 0; x < wide; x += 4) {
            __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x * 4));
            if (swap)
                p = _mm_or_si128(_mm_and_si128(p, keepMiddle),
                                 _mm_or_si128(_mm_and_si128(_mm_srli_epi32(p, 16), low),
                                              _mm_slli_epi32(_mm_and_si128(p, low), 16)));
            // Four clear pixels leave the target as it is, whichever the way.
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_and_si128(p, alphaBytes), zero)) == 0xFFFF) continue;
            auto* at = reinterpret_cast<__m128i*>(out + x * 4);
            const __m128i q = _mm_loadu_si128(at);
            const __m128i lo = blend(_mm_unpacklo_epi8(p, zero), _mm_unpacklo_epi8(q, zero));
            const __m128i hi = blend(_mm_unpackhi_epi8(p, zero), _mm_unpackhi_epi8(q, zero));
            _mm_storeu_si128(at, _mm_and_si128(_mm_packus_epi16(lo, hi), spare));
        }
    }
    return wide;
}

template <Way way>
int BlendRowsWide(const SDL_Surface* src, int sx, int sy, SDL_Surface* dst, const SDL_Rect& cut,
                  const Bytes& s, const Bytes& d, const SDL_Color& mod) {
    // The picture's channels as the target's, or those with red and blue swapped; its alpha on the byte the
    // target keeps its alpha on (or its spare one).
    const bool same = s.r == d.r && s.g == d.g && s.b == d.b, swap = s.r == d.b && s.b == d.r && s.g == d.g;
    if (!(same || swap) || (d.alpha && s.a != d.a) || s.a == s.r || s.a == s.g || s.a == s.b) return 0;
    switch (s.a / 8) {
        case 0:
            return BlendRowsWide<way, 0>(src, sx, sy, dst, cut, swap, d.alpha, mod, d);
        case 3:
            return BlendRowsWide<way, 3>(src, sx, sy, dst, cut, swap, d.alpha, mod, d);
        default:
            return 0;
    }
}
#endif

// `to` is the picture's place in target pixels, `area` what the copy may touch.
void BlendPixels(Way way, const SDL_Surface* src, const SDL_Rect& from, SDL_Surface* dst, SDL_Rect to,
                 const SDL_Rect& area, const Bytes& s, const Bytes& d, const SDL_Color& mod) {
    SDL_Rect cut{};
    to.w = from.w;
    to.h = from.h;
    if (!SDL_IntersectRect(&to, &area, &cut)) return;
    int sx = from.x + cut.x - to.x;
    const int sy = from.y + cut.y - to.y;
#ifdef __SSE2__
    if (SDL_BYTEORDER == SDL_LIL_ENDIAN) {
        int done = 0;
        switch (way) {
            case Way::Tinted:
                done = BlendRowsWide<Way::Tinted>(src, sx, sy, dst, cut, s, d, mod);
                break;
            case Way::Towards:
                done = BlendRowsWide<Way::Towards>(src, sx, sy, dst, cut, s, d, mod);
                break;
            case Way::Shares:
                done = BlendRowsWide<Way::Shares>(src, sx, sy, dst, cut, s, d, mod);
                break;
        }
        sx += done;
        cut.x += done;
        cut.w -= done;
        if (cut.w <= 0) return;
    }
#endif
    switch (way) {
        case Way::Tinted:
            BlendRows<Way::Tinted>(src, sx, sy, dst, cut, s, d, mod);
            break;
        case Way::Towards:
            BlendRows<Way::Towards>(src, sx, sy, dst, cut, s, d, mod);
            break;
        case Way::Shares:
            BlendRows<Way::Shares>(src, sx, sy, dst, cut, s, d, mod);
            break;
    }
}

// How this SDL blends a picture of one format over a target of another, tinted or not, if one of the ways
// above: asked of SDL once per pairing, every alpha against every channel value over a patterned target.
std::optional<Way> WayOfSdl(Uint32 srcFormat, Uint32 dstFormat, bool tinted) {
    static std::map<std::tuple<Uint32, Uint32, bool>, std::optional<Way>> verdicts;
    const auto key = std::make_tuple(srcFormat, dstFormat, tinted);
    if (const auto it = verdicts.find(key); it != verdicts.end()) return it->second;
    std::optional<Way> found;
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, srcFormat);
    SDL_Surface* bySdl = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, dstFormat);
    SDL_Surface* ours = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, dstFormat);
    Bytes s, d;
    if (src != nullptr && bySdl != nullptr && ours != nullptr && BytesOf(*src->format, s) &&
        BytesOf(*bySdl->format, d) && s.alpha) {
        const auto row = [](SDL_Surface* surface, int y) {
            return reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        };
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const auto v = [&](int k) {
                    return static_cast<Uint8>((x * k + y * (k + 6) + k * k) & 0xFF);
                };
                row(src, y)[x] =
                    SDL_MapRGBA(src->format, static_cast<Uint8>(y), v(7), v(13), static_cast<Uint8>(x));
                row(bySdl, y)[x] = SDL_MapRGBA(bySdl->format, v(3), v(11), v(17), v(5));
            }
        const std::size_t bytes = static_cast<std::size_t>(bySdl->pitch) * 256;
        std::vector<Uint8> under(static_cast<Uint8*>(bySdl->pixels),
                                 static_cast<Uint8*>(bySdl->pixels) + bytes);
        const SDL_Color mod = tinted ? SDL_Color{201, 99, 250, 180} : SDL_Color{255, 255, 255, 255};
        bool drawn = false;
        if (SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(bySdl)) {
            if (SDL_Texture* texture =
                    SDL_CreateTexture(renderer, srcFormat, SDL_TEXTUREACCESS_STATIC, 256, 256)) {
                SDL_UpdateTexture(texture, nullptr, src->pixels, src->pitch);
                SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureColorMod(texture, mod.r, mod.g, mod.b);
                SDL_SetTextureAlphaMod(texture, mod.a);
                drawn = SDL_RenderCopy(renderer, texture, nullptr, nullptr) == 0 &&
                        SDL_RenderFlush(renderer) == 0;
                SDL_DestroyTexture(texture);
            }
            SDL_DestroyRenderer(renderer);
        }
        const SDL_Rect all{0, 0, 256, 256};
        for (Way way : tinted ? std::vector<Way>{Way::Tinted} : std::vector<Way>{Way::Towards, Way::Shares}) {
            if (!drawn || ours->pitch != bySdl->pitch) break;
            std::memcpy(ours->pixels, under.data(), bytes);
            BlendPixels(way, src, all, ours, all, all, s, d, mod);
            if (std::memcmp(ours->pixels, bySdl->pixels, bytes) == 0) {
                found = way;
                break;
            }
        }
    }
    SDL_FreeSurface(src);
    SDL_FreeSurface(bySdl);
    SDL_FreeSurface(ours);
    if (!found)
        engine::Debug::Log(std::string("Pictures of ") + SDL_GetPixelFormatName(srcFormat) +
                           (tinted ? ", tinted," : "") + " are blended by SDL itself here");
    verdicts[key] = found;
    return found;
}

}  // namespace

bool SdlRenderer::BlendCopy(SDL_Surface* pixels, const SDL_Rect& from, const SDL_Rect& to,
                            const engine::Color& color) {
    if (target_ == nullptr || pixels == nullptr || !software_ || !keepScaledPictures) return false;
    Bytes s, d;
    if (!BytesOf(*pixels->format, s) || !s.alpha || !BytesOf(*target_->format, d) ||
        SDL_BYTEORDER != SDL_LIL_ENDIAN)
        return false;
    const SDL_Color mod{Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a)};
    const bool tinted = mod.r != 255 || mod.g != 255 || mod.b != 255 || mod.a != 255;
    const std::optional<Way> way = WayOfSdl(pixels->format->format, target_->format->format, tinted);
    if (!way) return false;
    // What SDL clips a copy to: the clip moved by the viewport, inside the viewport and the picture.
    SDL_Rect area{viewport_.x + cut_.x, viewport_.y + cut_.y, cut_.w, cut_.h};
    const SDL_Rect all{0, 0, target_->w, target_->h};
    if (!SDL_IntersectRect(&area, &viewport_, &area) || !SDL_IntersectRect(&area, &all, &area)) return true;
    // Everything asked of SDL so far lands first.
    SDL_RenderFlush(renderer_);
    if (SDL_MUSTLOCK(target_) && SDL_LockSurface(target_) != 0) return false;
    BlendPixels(*way, pixels, from, target_, {viewport_.x + to.x, viewport_.y + to.y, from.w, from.h}, area,
                s, d, mod);
    if (SDL_MUSTLOCK(target_)) SDL_UnlockSurface(target_);
    return true;
}

SDL_Surface* SdlRenderer::KeptPixels(SDL_Texture* texture) const {
    const auto it = sources_.find(texture);
    return it == sources_.end() ? nullptr : it->second;
}

void SdlRenderer::Forget(SDL_Texture* texture) {
    if (const auto it = sources_.find(texture); it != sources_.end()) {
        SDL_FreeSurface(it->second);
        sources_.erase(it);
    }
    SDL_DestroyTexture(texture);
}

std::size_t SdlRenderer::ScaledHash::operator()(const ScaledKey& k) const {
    uint64_t h = reinterpret_cast<uintptr_t>(k.texture);
    for (int v : {k.x, k.y, k.w, k.h, k.dw, k.dh})
        h = Mix(h, static_cast<uint64_t>(static_cast<uint32_t>(v)));
    return static_cast<std::size_t>(h);
}

SDL_Texture* SdlRenderer::Keep(SDL_Texture* texture, SDL_Surface* surface) {
    if (!software_ || texture == nullptr || surface == nullptr) return texture;
    Uint32 format = 0;
    SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr);
    // Only pictures with an alpha channel of four bytes a pixel: those the renderer scales straight.
    if (SDL_BYTESPERPIXEL(format) != 4 || !SDL_ISPIXELFORMAT_ALPHA(format)) return texture;
    SDL_Surface* same = SDL_ConvertSurfaceFormat(surface, format, 0);
    if (same == nullptr) return texture;
    SDL_Surface* kept = nullptr;
    SDL_Texture* shared = Shared(same, &kept);
    if (shared == nullptr) return texture;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    SDL_ScaleMode scale = SDL_ScaleModeNearest;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_GetTextureScaleMode(texture, &scale);
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    SDL_SetTextureBlendMode(shared, blend);
    SDL_SetTextureScaleMode(shared, scale);
    SDL_SetTextureColorMod(shared, r, g, b);
    SDL_SetTextureAlphaMod(shared, a);
    SDL_DestroyTexture(texture);
    sources_[shared] = kept;
    return shared;
}

SDL_Texture* SdlRenderer::Shared(SDL_Surface* picture, SDL_Surface** kept) {
    *kept = nullptr;
    const Uint32 format = picture->format->format;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, picture->w, picture->h);
    if (texture == nullptr || SDL_UpdateTexture(texture, nullptr, picture->pixels, picture->pitch) != 0) {
        if (texture != nullptr) SDL_DestroyTexture(texture);
        SDL_FreeSurface(picture);
        return nullptr;
    }
    // The software renderer hands out its texture's own pixels to write into; they stay where they are for
    // the texture's life, so the straight blends can read them there. Taken only where they hold the
    // picture row for row.
    void* own = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &own, &pitch) == 0) {
        const auto row = static_cast<std::size_t>(picture->w) * picture->format->BytesPerPixel;
        bool same = own != nullptr && pitch >= static_cast<int>(row);
        for (int y = 0; same && y < picture->h; ++y)
            same = std::memcmp(static_cast<const Uint8*>(own) + static_cast<std::ptrdiff_t>(y) * pitch,
                               static_cast<const Uint8*>(picture->pixels) +
                                   static_cast<std::ptrdiff_t>(y) * picture->pitch,
                               row) == 0;
        SDL_UnlockTexture(texture);
        if (same) {
            *kept = SDL_CreateRGBSurfaceWithFormatFrom(own, picture->w, picture->h,
                                                       picture->format->BitsPerPixel, pitch, format);
        }
    }
    if (*kept == nullptr) {
        *kept = picture;
    } else {
        SDL_FreeSurface(picture);
    }
    return texture;
}

SDL_Texture* SdlRenderer::Scaled(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect& dst,
                                 SDL_Surface** kept) {
    const auto source = sources_.find(texture);
    if (source == sources_.end() || dst.w <= 0 || dst.h <= 0) return nullptr;
    SDL_Surface* pixels = source->second;
    const SDL_Rect from = src ? *src : SDL_Rect{0, 0, pixels->w, pixels->h};
    if (from.w == dst.w && from.h == dst.h) return nullptr;  // not scaled: the plain copy is as cheap
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    if (SDL_GetTextureScaleMode(texture, &mode) != 0 || mode != SDL_ScaleModeLinear) return nullptr;
    // A copy that leaves the target is scaled whole and then cut, as here; one the clip cuts inside the
    // target is scaled from a cut source, which this would not match.
    const int x = viewport_.x + dst.x, y = viewport_.y + dst.y;
    const bool leaves = x < 0 || y < 0 || x + dst.w > targetW_ || y + dst.h > targetH_;
    const bool inClip = dst.x >= clip_.x && dst.y >= clip_.y && dst.x + dst.w <= clip_.x + clip_.w &&
                        dst.y + dst.h <= clip_.y + clip_.h;
    if (!leaves && !inClip) return nullptr;
    const ScaledKey key{texture, from.x, from.y, from.w, from.h, dst.w, dst.h};
    ScaledPicture& picture = scaled_[key];
    picture.lastUsed = frame_;
    if (picture.texture != nullptr) {
        if (kept != nullptr) *kept = picture.pixels;
        return picture.texture;
    }
    picture.made = frame_;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, dst.w, dst.h, 0, pixels->format->format);
    if (out != nullptr && SDL_SoftStretchLinear(pixels, &from, out, nullptr) == 0) {
        SDL_Surface* scaled = out;
        picture.texture = Shared(scaled, &out);
        if (picture.texture != nullptr) {
            SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
            SDL_GetTextureBlendMode(texture, &blend);
            SDL_SetTextureBlendMode(picture.texture, blend);
        }
    }
    SDL_Texture* made = picture.texture;
    if (made == nullptr) {
        if (out != nullptr) SDL_FreeSurface(out);
        scaled_.erase(key);
        return nullptr;
    }
    picture.pixels = out;
    if (kept != nullptr) *kept = out;
    return made;
}

// ---- images ----

void SdlRenderer::DrawImage(const DrawCommand& c) {
    SDL_Texture* texture = c.sprite.empty() ? nullptr : Sprite(c.sprite, ShownPixels(c));
    SDL_FRect dst = ToSdl(c.rect);
    if (texture != nullptr && c.preserveAspect && c.type != engine::ui::ImageType::Sliced) {
        int tw = 1, th = 1;
        SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        const float fit = std::min(dst.w / static_cast<float>(std::max(1, tw)),
                                   dst.h / static_cast<float>(std::max(1, th)));
        const float w = static_cast<float>(tw) * fit, h = static_cast<float>(th) * fit;
        dst = {dst.x + (dst.w - w) / 2, dst.y + (dst.h - h) / 2, w, h};
    }
    if (c.type == engine::ui::ImageType::Filled && c.fillAmount < 1.0f) {
        if (c.fillMethod == engine::ui::FillMethod::Horizontal ||
            c.fillMethod == engine::ui::FillMethod::Vertical) {
            // A straight fill shows part of the whole picture: clip to that part and draw the rest as usual.
            PixelRect part = c.rect;
            if (c.fillMethod == engine::ui::FillMethod::Horizontal) {
                part.w = c.rect.w * c.fillAmount;
                if (c.fillOrigin == 1) part.x = c.rect.x + c.rect.w - part.w;
            } else {
                part.h = c.rect.h * c.fillAmount;
                if (c.fillOrigin == 0) part.y = c.rect.y + c.rect.h - part.h;  // from the bottom
            }
            const PixelRect clip = Intersect(c.clip, part);
            if (clip.empty()) return;
            SetClip(clip);
        } else {
            DrawRadial(c, texture);
            return;
        }
    }
    if (texture == nullptr && !c.sprite.empty()) {
        DrawPlaceholder(dst, c.color.a);
    } else if (texture == nullptr) {
        DrawRounded(dst, kCornerRadius * c.scale, c.color);
    } else if (c.type == engine::ui::ImageType::Sliced) {
        DrawSliced(c, texture);
    } else if (c.type == engine::ui::ImageType::Tiled) {
        DrawTiled(c, texture);
    } else {
        Copy(texture, nullptr, dst, c.color);
    }
}

void SdlRenderer::DrawPlaceholder(const SDL_FRect& r, float alpha) {
    // A named picture that could not be drawn: a magenta checker nobody takes for a finished picture.
    SetColor({0.07f, 0.05f, 0.13f, alpha});
    SDL_RenderFillRectF(renderer_, &r);
    const float cell = std::max(3.0f, std::min(r.w, r.h) / 4.0f);
    std::vector<SDL_FRect> cells;
    for (int row = 0; row * cell < r.h; ++row)
        for (int col = row % 2; col * cell < r.w; col += 2)
            cells.push_back({r.x + col * cell, r.y + row * cell, std::min(cell, r.w - col * cell),
                             std::min(cell, r.h - row * cell)});
    SetColor({1.0f, 0.25f, 0.82f, alpha});
    SDL_RenderFillRectsF(renderer_, cells.data(), static_cast<int>(cells.size()));
    calls_ += 2;
}

void SdlRenderer::DrawRounded(const SDL_FRect& r, float radius, const engine::Color& color) {
    // On whole pixels, so the bands and the corners meet edge to edge: on fractional ones each SDL call
    // rounds its own way and leaves a seam, or a notch, at every corner.
    const int x0 = static_cast<int>(std::lround(r.x)), y0 = static_cast<int>(std::lround(r.y));
    const int x1 = static_cast<int>(std::lround(r.x + r.w)), y1 = static_cast<int>(std::lround(r.y + r.h));
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    const int rad = static_cast<int>(std::lround(std::min({radius, w / 2.0f, h / 2.0f})));
    SetColor(color);
    const bool seeThrough = Byte(color.a) < 255;
    if (rad < 1 || disc_ == nullptr) {
        const SDL_Rect whole{x0, y0, w, h};
        if (!seeThrough || !BlendBoxes(&whole, 1, color)) SDL_RenderFillRect(renderer_, &whole);
        ++calls_;
        return;
    }
    // Three bands and four quarter discs; the bands do not overlap, so translucent shapes stay even.
    const SDL_Rect bands[3] = {{x0 + rad, y0, w - 2 * rad, h},
                               {x0, y0 + rad, rad, h - 2 * rad},
                               {x1 - rad, y0 + rad, rad, h - 2 * rad}};
    if (!seeThrough || !BlendBoxes(bands, 3, color)) SDL_RenderFillRects(renderer_, bands, 3);
    ++calls_;
    const int half = discSize_ / 2;
    const SDL_Rect quarters[4] = {
        {0, 0, half, half}, {half, 0, half, half}, {0, half, half, half}, {half, half, half, half}};
    const float fr = static_cast<float>(rad);
    const SDL_FRect corners[4] = {{static_cast<float>(x0), static_cast<float>(y0), fr, fr},
                                  {static_cast<float>(x1 - rad), static_cast<float>(y0), fr, fr},
                                  {static_cast<float>(x0), static_cast<float>(y1 - rad), fr, fr},
                                  {static_cast<float>(x1 - rad), static_cast<float>(y1 - rad), fr, fr}};
    for (int i = 0; i < 4; ++i) Copy(disc_, &quarters[i], corners[i], color);
}

void SdlRenderer::DrawSliced(const DrawCommand& c, SDL_Texture* texture) {
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // Sprites carry no border data here: a quarter of the picture's short side keeps the corners crisp.
    const int border = std::max(1, std::min(tw, th) / 4);
    const float b = std::min({static_cast<float>(border) * c.scale * 0.5f, c.rect.w / 2.0f, c.rect.h / 2.0f});
    const int sx[4] = {0, border, tw - border, tw};
    const int sy[4] = {0, border, th - border, th};
    const float dx[4] = {c.rect.x, c.rect.x + b, c.rect.x + c.rect.w - b, c.rect.x + c.rect.w};
    const float dy[4] = {c.rect.y, c.rect.y + b, c.rect.y + c.rect.h - b, c.rect.y + c.rect.h};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const SDL_Rect src{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            const SDL_FRect dst{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            if (src.w > 0 && src.h > 0) Copy(texture, &src, dst, c.color);
        }
    }
}

void SdlRenderer::DrawTiled(const DrawCommand& c, SDL_Texture* texture) {
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    // Tiles at the picture's own size in canvas units; a huge area of tiny tiles is stretched instead.
    const float w = static_cast<float>(std::max(1, tw)) * c.scale;
    const float h = static_cast<float>(std::max(1, th)) * c.scale;
    const float columns = std::ceil(c.rect.w / w), rows = std::ceil(c.rect.h / h);
    if (columns * rows > 1024.0f) {
        Copy(texture, nullptr, ToSdl(c.rect), c.color);
        return;
    }
    const PixelRect clip = Intersect(c.clip, c.rect);
    if (clip.empty()) return;
    SetClip(clip);
    for (float y = c.rect.y; y < c.rect.y + c.rect.h; y += h) {
        for (float x = c.rect.x; x < c.rect.x + c.rect.w; x += w)
            Copy(texture, nullptr, SDL_FRect{x, y, w, h}, c.color);
    }
}

void SdlRenderer::DrawRadial(const DrawCommand& c, SDL_Texture* texture) {
    const SDL_FRect r = ToSdl(c.rect);
    const float deg = engine::Mathf::Deg2Rad;
    const int origin = ((c.fillOrigin % 4) + 4) % 4;
    SDL_FPoint centre{r.x + r.w / 2, r.y + r.h / 2};
    float total = 360.0f, start = 0.0f;
    // Angles in window coordinates (y down), so a growing angle turns clockwise on screen.
    switch (c.fillMethod) {
        case engine::ui::FillMethod::Radial90: {
            total = 90.0f;
            const SDL_FPoint corners[4] = {
                {r.x, r.y + r.h}, {r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}};
            const float starts[4] = {270.0f, 0.0f, 90.0f, 180.0f};
            centre = corners[origin];
            start = starts[origin];
            break;
        }
        case engine::ui::FillMethod::Radial180: {
            total = 180.0f;
            const SDL_FPoint edges[4] = {{r.x + r.w / 2, r.y + r.h},
                                         {r.x, r.y + r.h / 2},
                                         {r.x + r.w / 2, r.y},
                                         {r.x + r.w, r.y + r.h / 2}};
            const float starts[4] = {180.0f, 270.0f, 0.0f, 90.0f};
            centre = edges[origin];
            start = starts[origin];
            break;
        }
        default: {
            const float starts[4] = {90.0f, 0.0f, 270.0f, 180.0f};
            start = starts[origin];
            break;
        }
    }
    float sweep = total * std::clamp(c.fillAmount, 0.0f, 1.0f);
    float direction = 1.0f;
    if (!c.fillClockwise) {
        if (total < 360.0f) start += total;
        direction = -1.0f;
    }
    // Sample every few degrees and at each corner's angle, so edges between samples stay on the rect.
    std::vector<float> angles;
    for (float a = 0.0f; a < sweep; a += 6.0f) angles.push_back(a);
    const SDL_FPoint rectCorners[4] = {
        {r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    for (const SDL_FPoint& p : rectCorners) {
        const float a = std::atan2(p.y - centre.y, p.x - centre.x) / deg;
        float rel = std::fmod((a - start) * direction + 720.0f, 360.0f);
        if (rel > 0.0f && rel < sweep) angles.push_back(rel);
    }
    angles.push_back(sweep);
    std::sort(angles.begin(), angles.end());

    int tw = 1, th = 1;
    if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    auto vertex = [&](SDL_FPoint p) {
        SDL_Vertex v{};
        v.position = p;
        v.color = {Byte(c.color.r), Byte(c.color.g), Byte(c.color.b), Byte(c.color.a)};
        v.tex_coord = {r.w > 0 ? (p.x - r.x) / r.w : 0.0f, r.h > 0 ? (p.y - r.y) / r.h : 0.0f};
        return v;
    };
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(angles.size() * 3);
    SDL_FPoint last = RayToEdge(r, centre, (start + direction * angles.front()) * deg);
    for (std::size_t i = 1; i < angles.size(); ++i) {
        const SDL_FPoint next = RayToEdge(r, centre, (start + direction * angles[i]) * deg);
        vertices.push_back(vertex(centre));
        vertices.push_back(vertex(last));
        vertices.push_back(vertex(next));
        last = next;
    }
    if (vertices.empty()) return;
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
    ++calls_;
}

SDL_Texture* SdlRenderer::LoadSvg(const std::string& path, int pixels) {
    // Read at about the size it is shown, so a copy scales it down by less than half (every pixel of the
    // picture counts; from a far larger one the copy's samples would skip fine lines) and it keeps no more
    // pixels than it shows.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (file == nullptr) return nullptr;
    SDL_Surface* surface = IMG_LoadSizedSVG_RW(file, pixels, pixels);
    SDL_RWclose(file);
    if (surface == nullptr) return nullptr;
    SDL_Texture* texture = Keep(SDL_CreateTextureFromSurface(renderer_, surface), surface);
    SDL_FreeSurface(surface);
    return texture;
}

SDL_Texture* SdlRenderer::Sprite(const std::string& name, int pixels) {
    auto it = sprites_.find(name);
    if (it == sprites_.end()) {
        // Looked up once per name, so a missing picture is reported once however often it is drawn.
        SpritePicture sprite;
        // Names are resource names, never paths: anything that could leave the sprites folder is refused.
        const bool safe =
            name.find("..") == std::string::npos && name.find('\\') == std::string::npos && name[0] != '/';
        if (safe) {
            for (const char* ext : {".svg", ".png", ".jpg"}) {
                const std::string path =
                    engine::Files::Join(engine::Application::assetsPath(), "sprites/" + name + ext);
                if (!engine::Files::Exists(path)) continue;
                sprite.path = path;
                sprite.svg = std::string_view(ext) == ".svg";
                break;
            }
        }
        if (!safe) {
            engine::Debug::LogWarning("Sprite name '" + name +
                                      "' leaves the sprites folder: drawing a placeholder");
        } else if (sprite.path.empty()) {
            engine::Debug::LogWarning("Sprite '" + name +
                                      "' has no readable picture in sprites/: drawing a placeholder");
        }
        it = sprites_.emplace(name, std::move(sprite)).first;
    }
    SpritePicture& sprite = it->second;
    if (sprite.path.empty()) return nullptr;
    // An SVG is read once for each size it is shown at (to a power of two), so a copy's pixels depend on
    // its own size alone, never on what was drawn before it.
    const int wanted = sprite.svg ? SvgPixelsFor(pixels) : 0;
    for (SpriteRead& r : sprite.reads) {
        if (r.pixels != wanted) continue;
        r.lastUsed = frame_;
        return r.texture;
    }
    SDL_Texture* texture = nullptr;
    if (sprite.svg) {
        texture = LoadSvg(sprite.path, wanted);
    } else if (SDL_Surface* picture = IMG_Load(sprite.path.c_str())) {
        texture = Keep(SDL_CreateTextureFromSurface(renderer_, picture), picture);
        SDL_FreeSurface(picture);
    }
    if (texture == nullptr) {
        engine::Debug::LogWarning("Sprite " + sprite.path + " couldn't be read: " + IMG_GetError() +
                                  ": drawing a placeholder");
        sprite.path.clear();
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    sprite.reads.push_back({wanted, texture, frame_});
    return texture;
}

void SdlRenderer::DrawMesh(const DrawCommand& c) {
    std::vector<SDL_Vertex>& vertices = meshVertices_;
    vertices.clear();
    for (const MeshVertex& v : c.vertices) {
        SDL_Vertex out{};
        // The software renderer fills a triangle from its corners cut to whole pixels but a quad it takes for
        // a rectangle from its corner and its size, each cut on its own: on fractional pixels a strip then
        // ends a pixel short of the arc beside it. Cut once here, the same way, so both meet.
        out.position = software_ ? SDL_FPoint{std::trunc(v.x), std::trunc(v.y)} : SDL_FPoint{v.x, v.y};
        out.color = {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)};
        vertices.push_back(out);
    }
    // Indices out of range would make SDL refuse the whole mesh; a broken one is left out instead.
    const int count = static_cast<int>(vertices.size());
    for (int i : c.indices) {
        if (i < 0 || i >= count) return;
    }
    if (!software_) {
        UseBlendFor(vertices);
        SDL_RenderGeometry(renderer_, nullptr, vertices.data(), count, c.indices.data(),
                           static_cast<int>(c.indices.size()));
        ++calls_;
        return;
    }
    // The software renderer blends a triangle through a picture of its own, made and freed for it; an opaque
    // one lands the same written straight. So the opaque triangles go out in one call without blending and
    // only the soft edges blend (they border the solid part, never cover it, so the order between is free).
    // SDL itself takes two triangles in a row that make a box of one colour (a see-through panel's middle and
    // strips) for a box, and blends that as a filled box, not through a picture: the same is done here, the
    // same pairs found the same way, and only the other triangles go to the kept soft-edge pictures.
    std::vector<int>& solid = meshSolid_;
    std::vector<int>& soft = meshSoft_;
    solid.clear();
    soft.clear();
    meshBoxes_.clear();
    int pending = -1;  // the last translucent triangle, not yet known to start a box
    for (std::size_t t = 0; t + 2 < c.indices.size(); t += 3) {
        const int a = c.indices[t], b = c.indices[t + 1], d = c.indices[t + 2];
        const bool opaque = vertices[static_cast<std::size_t>(a)].color.a == 255 &&
                            vertices[static_cast<std::size_t>(b)].color.a == 255 &&
                            vertices[static_cast<std::size_t>(d)].color.a == 255;
        if (opaque) {
            solid.insert(solid.end(), {a, b, d});
            continue;
        }
        SDL_Rect box{};
        if (keepScaledPictures && pending >= 0 &&
            BoxOf(vertices, &c.indices[static_cast<std::size_t>(pending)], &c.indices[t], box)) {
            meshBoxes_.push_back({box, vertices[static_cast<std::size_t>(a)].color});
            pending = -1;
            continue;
        }
        if (pending >= 0)
            soft.insert(soft.end(), c.indices.begin() + pending, c.indices.begin() + pending + 3);
        pending = static_cast<int>(t);
    }
    if (pending >= 0) soft.insert(soft.end(), c.indices.begin() + pending, c.indices.begin() + pending + 3);
    if (keepScaledPictures) FillRectangles(vertices, solid);
    if (!solid.empty()) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(renderer_, nullptr, vertices.data(), count, solid.data(),
                           static_cast<int>(solid.size()));
        ++calls_;
    }
    if (!meshBoxes_.empty()) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        for (const auto& [box, colour] : meshBoxes_) {
            SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
            SDL_RenderFillRect(renderer_, &box);
            ++calls_;
        }
    }
    if (soft.empty()) return;
    if (keepScaledPictures) {
        DrawSoftEdge(vertices, soft);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, vertices.data(), count, soft.data(),
                       static_cast<int>(soft.size()));
    ++calls_;
}

bool SdlRenderer::BoxOf(const std::vector<SDL_Vertex>& vertices, const int* first, const int* second,
                        SDL_Rect& box) const {
    // Two triangles sharing two corners, six corners of one colour, four places making a box along the axes.
    int shared = 0;
    for (int i = 0; i < 3; ++i)
        for (int k = 0; k < 3; ++k) shared += first[i] == second[k] ? 1 : 0;
    if (shared != 2) return false;
    const SDL_Color& colour = vertices[static_cast<std::size_t>(first[0])].color;
    float x0 = vertices[static_cast<std::size_t>(first[0])].position.x, x1 = x0;
    float y0 = vertices[static_cast<std::size_t>(first[0])].position.y, y1 = y0;
    for (const int* tri : {first, second})
        for (int i = 0; i < 3; ++i) {
            const SDL_Vertex& v = vertices[static_cast<std::size_t>(tri[i])];
            if (v.color.r != colour.r || v.color.g != colour.g || v.color.b != colour.b ||
                v.color.a != colour.a)
                return false;
            x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
        }
    if (!(x1 > x0) || !(y1 > y0)) return false;
    for (const int* tri : {first, second})
        for (int i = 0; i < 3; ++i) {
            const SDL_FPoint& p = vertices[static_cast<std::size_t>(tri[i])].position;
            if ((p.x != x0 && p.x != x1) || (p.y != y0 && p.y != y1)) return false;
        }
    // Both halves: each has a right angle, at opposite corners of the box. SDL takes only a box cut from its
    // top left to its bottom right corner so, the right angles at the top right and the bottom left.
    int corners[2] = {-1, -1};
    for (int h = 0; h < 2; ++h) {
        const int* tri = h == 0 ? first : second;
        for (int i = 0; i < 3; ++i) {
            const SDL_FPoint& p = vertices[static_cast<std::size_t>(tri[i])].position;
            int across = 0;
            for (int k = 0; k < 3; ++k) {
                if (k == i) continue;
                const SDL_FPoint& q = vertices[static_cast<std::size_t>(tri[k])].position;
                if ((q.x == p.x) != (q.y == p.y)) ++across;
            }
            if (across == 2) corners[h] = (p.x == x1 ? 1 : 0) + (p.y == y1 ? 2 : 0);
        }
    }
    if (!((corners[0] == 1 && corners[1] == 2) || (corners[0] == 2 && corners[1] == 1))) return false;
    box = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    return true;
}

void SdlRenderer::FillRectangles(const std::vector<SDL_Vertex>& vertices, std::vector<int>& solid) {
    if (solid.empty()) return;
    // Only where every opaque triangle has the one colour: then the order they are written in is free.
    const SDL_Color colour = vertices[static_cast<std::size_t>(solid[0])].color;
    for (int i : solid) {
        const SDL_Color& c = vertices[static_cast<std::size_t>(i)].color;
        if (c.r != colour.r || c.g != colour.g || c.b != colour.b) return;
    }
    std::vector<Half>& halves = halves_;
    halves.clear();
    for (std::size_t t = 0; t + 2 < solid.size(); t += 3) {
        const SDL_FPoint* p[3];
        for (std::size_t k = 0; k < 3; ++k) p[k] = &vertices[static_cast<std::size_t>(solid[t + k])].position;
        const float x0 = std::min({p[0]->x, p[1]->x, p[2]->x}), x1 = std::max({p[0]->x, p[1]->x, p[2]->x});
        const float y0 = std::min({p[0]->y, p[1]->y, p[2]->y}), y1 = std::max({p[0]->y, p[1]->y, p[2]->y});
        if (!(x1 > x0) || !(y1 > y0)) continue;
        int corner = -1, onBox = 0;
        for (std::size_t k = 0; k < 3; ++k) {
            const bool left = p[k]->x == x0, right = p[k]->x == x1, top = p[k]->y == y0,
                       bottom = p[k]->y == y1;
            if (!(left || right) || !(top || bottom)) break;  // not on a corner of its box
            ++onBox;
            // The right angle is at the corner whose neighbours on the box are both among the others.
            const int c = (right ? 1 : 0) + (bottom ? 2 : 0);
            int across = 0;
            for (std::size_t m = 0; m < 3; ++m) {
                if (m == k) continue;
                if (p[m]->x == p[k]->x || p[m]->y == p[k]->y) ++across;
            }
            if (across == 2) corner = c;
        }
        if (onBox != 3 || corner < 0) continue;
        halves.push_back({{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                           static_cast<int>(y1 - y0)},
                          corner,
                          t,
                          false});
    }
    // Two halves of one box with their right angles at opposite corners cover it: the renderer fills just
    // the pixels whose centres lie inside, the same pixels as filling the box, a row at a time.
    std::vector<SDL_Rect>& rects = rects_;
    rects.clear();
    std::vector<bool>& gone = goneTriangles_;
    gone.assign(solid.size() / 3, false);
    for (std::size_t a = 0; a < halves.size(); ++a) {
        if (halves[a].used) continue;
        for (std::size_t b = a + 1; b < halves.size(); ++b) {
            if (halves[b].used || (halves[a].corner ^ halves[b].corner) != 3 ||
                !SDL_RectEquals(&halves[a].box, &halves[b].box))
                continue;
            halves[a].used = halves[b].used = true;
            gone[halves[a].at / 3] = gone[halves[b].at / 3] = true;
            rects.push_back(halves[a].box);
            break;
        }
    }
    if (rects.empty()) return;
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, 255);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderFillRects(renderer_, rects.data(), static_cast<int>(rects.size()));
    ++calls_;
    std::size_t kept = 0;
    for (std::size_t t = 0; t + 2 < solid.size(); t += 3) {
        if (gone[t / 3]) continue;
        for (std::size_t k = 0; k < 3; ++k) solid[kept++] = solid[t + k];
    }
    solid.resize(kept);
}

void SdlRenderer::DrawSoftEdge(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& soft) {
    // The corners are on whole pixels here. The shape is taken relative to its top left, so a panel that
    // moves by whole pixels (a scrolled list) finds its pictures again; the software renderer fills a
    // triangle the same wherever it stands.
    float minX = vertices[static_cast<std::size_t>(soft[0])].position.x;
    float minY = vertices[static_cast<std::size_t>(soft[0])].position.y;
    for (int i : soft) {
        minX = std::min(minX, vertices[static_cast<std::size_t>(i)].position.x);
        minY = std::min(minY, vertices[static_cast<std::size_t>(i)].position.y);
    }
    const int ox = static_cast<int>(minX), oy = static_cast<int>(minY);
    std::vector<uint64_t>& shape = softShape_;
    shape.clear();
    uint64_t key = soft.size();
    bool fits = true;
    for (int i : soft) {
        const SDL_Vertex& v = vertices[static_cast<std::size_t>(i)];
        const int x = static_cast<int>(v.position.x) - ox, y = static_cast<int>(v.position.y) - oy;
        if (x > 0xFFFF || y > 0xFFFF) fits = false;
        const uint64_t word =
            static_cast<uint64_t>(x & 0xFFFF) << 48 | static_cast<uint64_t>(y & 0xFFFF) << 32 |
            static_cast<uint64_t>(v.color.r) << 24 | static_cast<uint64_t>(v.color.g) << 16 |
            static_cast<uint64_t>(v.color.b) << 8 | v.color.a;
        shape.push_back(word);
        key = Mix(key, word);
    }
    SoftEdge* edge = nullptr;
    if (fits) {
        edge = &softEdges_[key];
        edge->lastUsed = frame_;
        if (edge->shape != shape) {
            FreePieces(*edge);
            edge->shape = shape;
            edge->made = frame_;
            BuildSoftEdge(*edge, vertices, soft, ox, oy);
        }
    }
    const bool whole =
        edge != nullptr && std::all_of(edge->pieces.begin(), edge->pieces.end(),
                                       [](const SoftPiece& p) { return p.texture != nullptr; });
    if (!whole) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                           soft.data(), static_cast<int>(soft.size()));
        ++calls_;
        return;
    }
    for (const SoftPiece& piece : edge->pieces) {
        const SDL_Rect at{ox + piece.place.x, oy + piece.place.y, piece.place.w, piece.place.h};
        if (!BlendCopy(piece.pixels, {0, 0, at.w, at.h}, at, {1, 1, 1, 1}))
            SDL_RenderCopy(renderer_, piece.texture, nullptr, &at);
        ++calls_;
    }
}

void SdlRenderer::FreePieces(SoftEdge& edge) {
    for (SoftPiece& piece : edge.pieces) {
        SDL_DestroyTexture(piece.texture);
        SDL_FreeSurface(piece.pixels);
    }
    edge.pieces.clear();
}

void SdlRenderer::BuildSoftEdge(SoftEdge& edge, const std::vector<SDL_Vertex>& vertices,
                                const std::vector<int>& soft, int ox, int oy) {
    // Each triangle's pixels lie in its corners' box (one pixel wider, to be sure); triangles whose boxes
    // touch share a picture, so a panel's four corners get four small ones rather than one the panel's size.
    const std::size_t count = soft.size() / 3;
    std::vector<SDL_Rect> boxes(count);
    for (std::size_t t = 0; t < count; ++t) {
        int x0 = 1 << 30, y0 = 1 << 30, x1 = -(1 << 30), y1 = -(1 << 30);
        for (std::size_t k = 0; k < 3; ++k) {
            const SDL_FPoint& p = vertices[static_cast<std::size_t>(soft[t * 3 + k])].position;
            const int x = static_cast<int>(p.x) - ox, y = static_cast<int>(p.y) - oy;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
        boxes[t] = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    std::vector<std::size_t> group(count);
    for (std::size_t t = 0; t < count; ++t) group[t] = t;
    auto root = [&](std::size_t t) {
        while (group[t] != t) t = group[t] = group[group[t]];
        return t;
    };
    for (std::size_t a = 0; a < count; ++a)
        for (std::size_t b = a + 1; b < count; ++b) {
            const SDL_Rect wider{boxes[a].x - 1, boxes[a].y - 1, boxes[a].w + 2, boxes[a].h + 2};
            if (SDL_HasIntersection(&wider, &boxes[b])) group[root(b)] = root(a);
        }
    std::vector<SDL_Vertex> local;
    for (std::size_t g = 0; g < count; ++g) {
        if (root(g) != g) continue;
        SDL_Rect place{};
        local.clear();
        for (std::size_t t = 0; t < count; ++t)
            if (root(t) == g) place = Union(place, boxes[t]);
        for (std::size_t t = 0; t < count; ++t) {
            if (root(t) != g) continue;
            for (std::size_t k = 0; k < 3; ++k) {
                SDL_Vertex v = vertices[static_cast<std::size_t>(soft[t * 3 + k])];
                v.position.x -= static_cast<float>(ox + place.x);
                v.position.y -= static_cast<float>(oy + place.y);
                local.push_back(v);
            }
        }
        SoftPiece piece;
        piece.place = place;
        // The triangles filled as the renderer fills them for blending, into a clear picture of the format
        // it blends through; copied with blending, that picture lands as the triangles would.
        if (SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, place.w, place.h, 32, blendFormat_)) {
            if (SDL_Renderer* fill = SDL_CreateSoftwareRenderer(pixels)) {
                SDL_SetRenderDrawBlendMode(fill, SDL_BLENDMODE_NONE);
                const bool drawn = SDL_RenderGeometry(fill, nullptr, local.data(),
                                                      static_cast<int>(local.size()), nullptr, 0) == 0 &&
                                   SDL_RenderFlush(fill) == 0;
                SDL_DestroyRenderer(fill);
                if (drawn) {
                    SDL_Surface* filled = pixels;
                    pixels = nullptr;
                    piece.texture = Shared(filled, &piece.pixels);
                    if (piece.texture != nullptr) SDL_SetTextureBlendMode(piece.texture, SDL_BLENDMODE_BLEND);
                }
            }
            SDL_FreeSurface(pixels);
        }
        edge.pieces.push_back(piece);
    }
}

// ---- text ----

SdlRenderer::Face* SdlRenderer::FaceFor(bool bold, int which, int pixels) {
    const std::string* paths = which == 0 ? fontPath_ : fallbackPath_;
    if (bold && paths[1] == paths[0]) bold = false;
    Face& face = faces_[which][bold ? 1 : 0];
    if (face.opened) return face.font ? &face : nullptr;
    face.opened = true;
    const std::string& path = paths[bold ? 1 : 0];
    if (!path.empty()) {
        // The file is mapped rather than read through a file handle: letters are read again after every
        // change of size, each a seek and a read otherwise.
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0 && st.st_size < (1 << 30)) {
            void* file = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (file != MAP_FAILED) {
                face.file = file;
                face.fileSize = static_cast<std::size_t>(st.st_size);
            }
        }
        if (fd >= 0) close(fd);
        if (face.file != nullptr) {
            face.font =
                TTF_OpenFontRW(SDL_RWFromConstMem(face.file, static_cast<int>(face.fileSize)), 1, pixels);
            if (face.font == nullptr) {
                munmap(face.file, face.fileSize);
                face.file = nullptr;
            } else {
                // Opening read the tables it keeps copies of; of the file only letters are read from now on,
                // here and there.
                madvise(face.file, face.fileSize, MADV_DONTNEED);
                madvise(face.file, face.fileSize, MADV_RANDOM);
            }
        } else {
            face.font = TTF_OpenFont(path.c_str(), pixels);
        }
    }
    face.pixels = pixels;
    if (face.font == nullptr) {
        if (which != 0) {
            if (!path.empty())
                engine::Debug::LogWarning("Font " + path + " couldn't be opened: " + TTF_GetError());
        } else if (!fontWarned_) {
            fontWarned_ = true;
            engine::Debug::LogWarning(
                path.empty() ? std::string("No font found (install fonts-dejavu-core): texts are not drawn")
                             : "Font " + path + " couldn't be opened: " + TTF_GetError());
        }
    }
    return face.font ? &face : nullptr;
}

TTF_Font* SdlRenderer::AtSize(Face* face, int pixels) {
    if (face == nullptr) return nullptr;
    if (face->pixels != pixels) {
        if (TTF_SetFontSize(face->font, pixels) != 0) {
            if (!face->sizeWarned) {
                face->sizeWarned = true;
                engine::Debug::LogWarning("A font couldn't be set to " + std::to_string(pixels) +
                                          " px: " + TTF_GetError());
            }
            // Unknown now: the next use tries again.
            face->pixels = 0;
            return nullptr;
        }
        face->pixels = pixels;
    }
    return face->font;
}

int SdlRenderer::WidthOf(const Broken& b, const Token& t) {
    // Words come back at the same sizes again and again (a popup's texts while it grows, a count), and a
    // font set to another size since has let go of their letters.
    Face* face = b.FaceOf(t);
    std::string& key = widthKey_;
    key.assign(reinterpret_cast<const char*>(&face), sizeof face);
    key.append(reinterpret_cast<const char*>(&b.pixels), sizeof b.pixels);
    key += t.text;
    if (const auto it = widths_.find(key); it != widths_.end()) return it->second;
    int width = 0;
    TTF_SizeUTF8(b.FontOf(t), t.text.c_str(), &width, nullptr);
    if (widths_.size() >= 8192) widths_.clear();
    widths_.emplace(key, width);
    return width;
}

SdlRenderer::Broken SdlRenderer::BreakLines(const DrawCommand& c, int pixels) {
    Broken b;
    b.pixels = pixels;
    Face* regular = FaceFor(false, 0, pixels);
    if (regular == nullptr) return b;
    Face* bold = FaceFor(true, 0, pixels);
    if (bold == nullptr) bold = regular;
    Face* fallbackRegular = FaceFor(false, 1, pixels);
    Face* fallbackBold = FaceFor(true, 1, pixels);
    if (fallbackBold == nullptr) fallbackBold = fallbackRegular;
    b.faces = {regular, bold, fallbackRegular, fallbackBold};
    int& lineSkip = regular->lineSkips[static_cast<std::size_t>(pixels)];
    if (lineSkip <= 0) {
        TTF_Font* font = AtSize(regular, pixels);
        if (font == nullptr) {
            b.faces = {};
            return b;
        }
        lineSkip = TTF_FontLineSkip(font);
    }
    b.lineSkip = lineSkip;
    std::vector<Token> tokens = Tokenize(c);
    for (Token& t : tokens) {
        if (t.sprite) {
            t.width = pixels;
        } else if (!t.newline) {
            // A word the main font can't draw whole goes to the fallback font when that one can.
            // (Whatever size the font is set to: it has a letter or not.)
            if (!t.space && fallbackRegular != nullptr && !Provides(b.FaceOf(t)->font, t.text)) {
                t.fallback = true;
                if (!Provides(b.FaceOf(t)->font, t.text)) t.fallback = false;
            }
            t.width = WidthOf(b, t);
        }
    }
    // Words wrap at the rect's width; a word longer than the line gets a line of its own.
    b.lines.assign(1, {});
    b.widths.assign(1, 0);
    const int maxWidth = std::max(1, static_cast<int>(std::floor(c.rect.w)));
    for (Token& t : tokens) {
        if (t.newline) {
            b.lines.emplace_back();
            b.widths.push_back(0);
            continue;
        }
        if (t.space && b.lines.back().empty()) continue;
        if (!t.space && b.widths.back() + t.width > maxWidth && !b.lines.back().empty()) {
            while (!b.lines.back().empty() && b.lines.back().back().space) {
                b.widths.back() -= b.lines.back().back().width;
                b.lines.back().pop_back();
            }
            b.lines.emplace_back();
            b.widths.push_back(0);
        }
        b.widths.back() += t.width;
        b.lines.back().push_back(std::move(t));
    }
    return b;
}

bool SdlRenderer::Broken::Fits(const PixelRect& rect) const {
    if (lines.empty() || lineSkip <= 0) return true;
    // Half a pixel of slack: rects on the canvas grid are not whole window pixels.
    for (int w : widths)
        if (static_cast<float>(w) > rect.w + 0.5f) return false;
    return Height() <= rect.h + 0.5f;
}

float SdlRenderer::Broken::Height() const {
    if (lines.empty()) return 0.0f;
    return static_cast<float>(lineSkip) * static_cast<float>(lines.size() - 1) + static_cast<float>(pixels);
}

void SdlRenderer::EndInEllipsis(Broken& b, const DrawCommand& c) {
    if (b.lines.empty() || b.lineSkip <= 0) return;
    const int room = static_cast<int>(std::floor((c.rect.h - static_cast<float>(b.pixels)) / b.lineSkip)) + 1;
    const std::size_t keep = static_cast<std::size_t>(std::max(1, room));
    const bool cut = keep < b.lines.size();
    if (cut) {
        b.lines.resize(keep);
        b.widths.resize(keep);
    }
    std::vector<Token>& last = b.lines.back();
    int& width = b.widths.back();
    const int maxWidth = std::max(1, static_cast<int>(std::floor(c.rect.w)));
    if (!cut && width <= maxWidth) return;
    Token dots = last.empty() ? Token{} : last.back();
    dots.text = "\u2026";
    dots.space = dots.sprite = dots.newline = false;
    dots.width = WidthOf(b, dots);
    // Letters come off the end (whole UTF-8 sequences) until the line and its dots fit.
    while (!last.empty() && width + dots.width > maxWidth) {
        Token& t = last.back();
        if (t.space || t.sprite || t.text.empty()) {
            width -= t.width;
            last.pop_back();
            continue;
        }
        std::size_t n = t.text.size() - 1;
        while (n > 0 && (static_cast<unsigned char>(t.text[n]) & 0xC0u) == 0x80u) --n;
        t.text.erase(n);
        width -= t.width;
        if (t.text.empty()) {
            last.pop_back();
            continue;
        }
        t.width = WidthOf(b, t);
        width += t.width;
    }
    width += dots.width;
    last.push_back(std::move(dots));
}

SdlRenderer::Broken SdlRenderer::Fitted(const DrawCommand& c) {
    const int pixels = std::clamp(static_cast<int>(std::lround(c.fontPixels)), 4, 256);
    const int smallest = std::clamp(static_cast<int>(std::lround(c.minFontPixels)), 4, pixels);
    Broken b = BreakLines(c, pixels);
    for (int size = pixels - 1; size >= smallest && !b.Fits(c.rect); --size) b = BreakLines(c, size);
    if (c.ellipsis && !b.Fits(c.rect)) EndInEllipsis(b, c);
    return b;
}

SdlRenderer::TextExtent SdlRenderer::MeasureText(const DrawCommand& c) {
    const Broken b = Fitted(c);
    TextExtent e;
    e.fits = b.Fits(c.rect);
    e.pixels = b.pixels;
    float width = 0.0f;
    for (int w : b.widths) width = std::max(width, static_cast<float>(w));
    const float height = b.Height();
    e.rect = {c.rect.x + (c.rect.w - width) * engine::ui::AlignX(c.alignment),
              c.rect.y + (c.rect.h - height) * engine::ui::AlignY(c.alignment), width, height};
    return e;
}

SdlRenderer::Layout& SdlRenderer::LayoutFor(const DrawCommand& c) {
    const int pixels = std::clamp(static_cast<int>(std::lround(c.fontPixels)), 4, 256);
    uint64_t key = Mix(static_cast<uint64_t>(pixels), c.bold ? 1 : 0);
    key = Mix(key, static_cast<uint64_t>(std::lround(c.minFontPixels * 4)) << 1 | (c.ellipsis ? 1u : 0u));
    key = Mix(key, static_cast<uint64_t>(std::lround(c.rect.w * 4)));
    key = Mix(key, static_cast<uint64_t>(std::lround(c.rect.h * 4)));
    key = Mix(key, static_cast<uint64_t>(c.alignment));
    for (const engine::ui::TextRun& run : c.runs) {
        key = Mix(key, HashText(run.text));
        key = Mix(key, (run.bold ? 1u : 0u) | (run.hasColor ? 2u : 0u) |
                           static_cast<uint64_t>(run.sprite + 1) << 2);
        for (float v : run.color) key = Mix(key, static_cast<uint64_t>(std::lround(v * 255.0f)));
    }
    Layout& layout = layouts_[key];
    layout.lastUsed = frame_;
    if (layout.built) return layout;
    layout.built = true;

    const Broken b = Fitted(c);
    if (b.faces[0] == nullptr) return layout;
    const int size = b.pixels;
    const float total = b.Height();
    const float top = (c.rect.h - total) * engine::ui::AlignY(c.alignment);
    for (std::size_t li = 0; li < b.lines.size(); ++li) {
        float x = (c.rect.w - static_cast<float>(b.widths[li])) * engine::ui::AlignX(c.alignment);
        const float y = top + static_cast<float>(li * b.lineSkip);
        const std::vector<Token>& line = b.lines[li];
        for (std::size_t i = 0; i < line.size();) {
            if (line[i].sprite) {
                Segment s;
                s.place = {x + size * 0.1f, y + (b.lineSkip - size * 0.8f) / 2, size * 0.8f, size * 0.8f};
                layout.segments.push_back(s);
                x += static_cast<float>(line[i].width);
                ++i;
                continue;
            }
            // Neighbours of one style become one picture.
            std::string text = line[i].text;
            int width = line[i].width;
            std::size_t j = i + 1;
            while (j < line.size() && SameStyle(line[i], line[j])) {
                text += line[j].text;
                width += line[j].width;
                ++j;
            }
            SDL_Surface* surface =
                TTF_RenderUTF8_Blended(b.FontOf(line[i]), text.c_str(), SDL_Color{255, 255, 255, 255});
            if (surface) {
                // The pixels are kept too: copies of the words blend straight into the target.
                SDL_Texture* texture = Keep(SDL_CreateTextureFromSurface(renderer_, surface), surface);
                if (texture) {
                    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
                    layout.owned.push_back(texture);
                    layout.bytes += static_cast<std::size_t>(surface->w) * surface->h * 4;
                    Segment s;
                    s.texture = texture;
                    s.place = {x, y, static_cast<float>(surface->w), static_cast<float>(surface->h)};
                    s.hasColor = line[i].hasColor;
                    s.color = line[i].color;
                    layout.segments.push_back(s);
                }
                SDL_FreeSurface(surface);
            }
            x += static_cast<float>(width);
            i = j;
        }
    }
    textBytes_ += layout.bytes;
    if (textBytes_ > kKeepTextBytes) DropOldestTexts();
    return layout;
}

void SdlRenderer::DropOldestTexts() {
    // Down to three quarters of the budget, so that this runs once in many new texts; those of this frame
    // stay.
    std::vector<std::pair<uint64_t, uint64_t>> old;  // last used, key
    for (const auto& [key, layout] : layouts_)
        if (layout.lastUsed != frame_) old.emplace_back(layout.lastUsed, key);
    std::sort(old.begin(), old.end());
    for (const auto& [lastUsed, key] : old) {
        if (textBytes_ <= kKeepTextBytes / 4 * 3) break;
        const auto it = layouts_.find(key);
        for (SDL_Texture* t : it->second.owned) Forget(t);
        textBytes_ -= it->second.bytes;
        layouts_.erase(it);
    }
}

void SdlRenderer::DrawText(const DrawCommand& c) {
    const Layout& layout = LayoutFor(c);
    for (const Segment& s : layout.segments) {
        engine::Color color = s.hasColor ? s.color : c.color;
        if (s.hasColor) color.a *= c.color.a;
        const SDL_FRect dst{c.rect.x + s.place.x, c.rect.y + s.place.y, s.place.w, s.place.h};
        Copy(s.texture ? s.texture : disc_, nullptr, dst, color);
    }
}

void SdlRenderer::ForgetSprite(SDL_Texture* texture) {
    std::erase_if(scaled_, [&](const auto& entry) {
        if (entry.first.texture != texture) return false;
        SDL_DestroyTexture(entry.second.texture);
        SDL_FreeSurface(entry.second.pixels);
        return true;
    });
    Forget(texture);
}

void SdlRenderer::EvictUnused(const DrawList& list) {
    // Texts and scaled pictures that have not been on screen for a while give their pictures back.
    if (frame_ % 60 != 0) return;
    // A sprite still shown but not drawn again (DrawChanges leaves what did not change) stays; one long off
    // screen goes.
    for (const DrawCommand& c : list.commands) {
        if (c.sprite.empty()) continue;
        const auto it = sprites_.find(c.sprite);
        if (it == sprites_.end()) continue;
        const int wanted = it->second.svg ? SvgPixelsFor(ShownPixels(c)) : 0;
        for (SpriteRead& r : it->second.reads)
            if (r.pixels == wanted) r.lastUsed = frame_;
    }
    for (auto& [name, sprite] : sprites_) {
        std::erase_if(sprite.reads, [&](const SpriteRead& r) {
            if (frame_ - r.lastUsed <= kKeepUnusedSpriteFrames) return false;
            ForgetSprite(r.texture);
            return true;
        });
    }
    const auto unused = [&](uint64_t made, uint64_t lastUsed) {
        return frame_ - lastUsed > (lastUsed == made ? kKeepOnceUsedFrames : kKeepUnusedPictureFrames);
    };
    for (auto it = scaled_.begin(); it != scaled_.end();) {
        if (unused(it->second.made, it->second.lastUsed)) {
            SDL_DestroyTexture(it->second.texture);
            SDL_FreeSurface(it->second.pixels);
            it = scaled_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = softEdges_.begin(); it != softEdges_.end();) {
        if (unused(it->second.made, it->second.lastUsed)) {
            FreePieces(it->second);
            it = softEdges_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = layouts_.begin(); it != layouts_.end();) {
        if (frame_ - it->second.lastUsed > kKeepUnusedFrames) {
            for (SDL_Texture* t : it->second.owned) Forget(t);
            textBytes_ -= it->second.bytes;
            it = layouts_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::DrawPolygons(const std::vector<const DrawCommand*>& commands, std::size_t begin,
                               std::size_t end) {
    std::vector<SDL_Vertex>& vertices = polygonVertices_;
    vertices.clear();
    for (std::size_t i = begin; i < end; ++i) {
        const DrawCommand& c = *commands[i];
        if (c.points.size() < 3) continue;
        const SDL_Color color{static_cast<Uint8>(std::clamp(c.color.r, 0.0f, 1.0f) * 255.0f + 0.5f),
                              static_cast<Uint8>(std::clamp(c.color.g, 0.0f, 1.0f) * 255.0f + 0.5f),
                              static_cast<Uint8>(std::clamp(c.color.b, 0.0f, 1.0f) * 255.0f + 0.5f),
                              static_cast<Uint8>(std::clamp(c.color.a, 0.0f, 1.0f) * 255.0f + 0.5f)};
        // A convex face as a fan of triangles around its first corner.
        for (std::size_t k = 1; k + 1 < c.points.size(); ++k) {
            for (const engine::Vector2& p : {c.points[0], c.points[k], c.points[k + 1]}) {
                vertices.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, color, SDL_FPoint{0, 0}});
            }
        }
    }
    if (vertices.empty()) return;
    const bool opaque =
        std::all_of(vertices.begin(), vertices.end(), [](const SDL_Vertex& v) { return v.color.a == 255; });
    if (opaque && FillTriangles(vertices)) {
        ++calls_;
        return;
    }
    UseBlendFor(vertices);
    SDL_RenderGeometry(renderer_, nullptr, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
    ++calls_;
}

namespace {

// The renderer's triangle corners: cut to whole pixels, then counted in half pixels, so that pixel centres
// fall on odd numbers.
struct Corner {
    int64_t x, y;
};

int64_t Cross(const Corner& a, const Corner& b, int64_t x, int64_t y) {
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

// Which edges take the pixels whose centres lie right on them: those on the top or the left.
bool TopLeft(const Corner& a, const Corner& b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// n / d rounded down, for d > 0: a guess in floating point (quick), then made exact.
int64_t FloorDiv(int64_t n, int64_t d) {
    auto q = static_cast<int64_t>(static_cast<double>(n) / static_cast<double>(d));
    while (q * d > n) --q;
    while ((q + 1) * d <= n) ++q;
    return q;
}

}  // namespace

bool SdlRenderer::FillTriangles(const std::vector<SDL_Vertex>& vertices) {
    if (target_ == nullptr || !software_ || !keepScaledPictures || target_->format->BytesPerPixel != 4)
        return false;
    // Far corners would overflow the renderer's own sums, which this would then not follow.
    constexpr float kFar = 8000.0f;
    for (const SDL_Vertex& v : vertices)
        if (!(std::fabs(v.position.x) < kFar && std::fabs(v.position.y) < kFar)) return false;
    // What SDL clips a fill to: the clip moved by the viewport, inside the viewport and the picture.
    SDL_Rect area{viewport_.x + cut_.x, viewport_.y + cut_.y, cut_.w, cut_.h};
    const SDL_Rect all{0, 0, target_->w, target_->h};
    if (!SDL_IntersectRect(&area, &viewport_, &area) || !SDL_IntersectRect(&area, &all, &area)) return true;
    SDL_RenderFlush(renderer_);
    if (SDL_MUSTLOCK(target_) && SDL_LockSurface(target_) != 0) return false;
    for (std::size_t t = 0; t + 2 < vertices.size(); t += 3) {
        Corner d[3];
        for (std::size_t k = 0; k < 3; ++k) {
            const SDL_FPoint& p = vertices[t + k].position;
            d[k] = {(static_cast<int64_t>(static_cast<int>(p.x)) + viewport_.x) * 2,
                    (static_cast<int64_t>(static_cast<int>(p.y)) + viewport_.y) * 2};
        }
        int64_t size = Cross(d[0], d[1], d[2].x, d[2].y);
        if (size == 0) continue;  // flat: nothing to fill
        const bool clockwise = size > 0;
        const int64_t x0 = std::min({d[0].x, d[1].x, d[2].x}), x1 = std::max({d[0].x, d[1].x, d[2].x});
        const int64_t y0 = std::min({d[0].y, d[1].y, d[2].y}), y1 = std::max({d[0].y, d[1].y, d[2].y});
        SDL_Rect box{static_cast<int>(x0 / 2), static_cast<int>(y0 / 2), static_cast<int>((x1 - x0) / 2),
                     static_cast<int>((y1 - y0) / 2)};
        if (!SDL_IntersectRect(&box, &area, &box)) continue;
        // Each edge's sum at a pixel centre, how it grows a pixel to the right and a row down, and the bias
        // that leaves out the centres right on an edge that is not top or left.
        const Corner* edges[3][2] = {{&d[1], &d[2]}, {&d[2], &d[0]}, {&d[0], &d[1]}};
        const int64_t sign = clockwise ? 1 : -1;
        int64_t row[3], stepX[3], stepY[3], bias[3];
        for (int e = 0; e < 3; ++e) {
            const Corner& a = *edges[e][0];
            const Corner& b = *edges[e][1];
            row[e] =
                sign * Cross(a, b, static_cast<int64_t>(box.x) * 2 + 1, static_cast<int64_t>(box.y) * 2 + 1);
            stepX[e] = sign * (a.y - b.y) * 2;
            stepY[e] = sign * (b.x - a.x) * 2;
            bias[e] = TopLeft(a, b, clockwise) ? 0 : -1;
        }
        const SDL_Color& c = vertices[t].color;
        const Uint32 colour = SDL_MapRGBA(target_->format, c.r, c.g, c.b, c.a);
        for (int y = 0; y < box.h; ++y) {
            // The pixels of the row where every edge's sum, with its bias, is at least zero.
            int64_t from = 0, to = box.w - 1;
            for (int e = 0; e < 3 && from <= to; ++e) {
                const int64_t w = row[e] + static_cast<int64_t>(y) * stepY[e] + bias[e];
                if (stepX[e] > 0) {
                    from = std::max(from, FloorDiv(-w + stepX[e] - 1, stepX[e]));
                } else if (stepX[e] < 0) {
                    to = std::min(to, FloorDiv(w, -stepX[e]));
                } else if (w < 0) {
                    to = -1;
                }
            }
            if (from > to) continue;
            auto* pixels = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target_->pixels) +
                                                     (box.y + y) * target_->pitch) +
                           box.x;
            Uint32* at = pixels + from;
            Uint32* const end = pixels + to + 1;
#ifdef __SSE2__
            const __m128i four = _mm_set1_epi32(static_cast<int>(colour));
            for (; at + 4 <= end; at += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(at), four);
#endif
            std::fill(at, end, colour);
        }
    }
    if (SDL_MUSTLOCK(target_)) SDL_UnlockSurface(target_);
    return true;
}

}  // namespace app::desktop
