#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/desktop/DrawList.h"

namespace app::desktop {

// What one frame's drawing cost.
struct DrawStats {
    int drawCalls = 0;
    double milliseconds = 0.0;
};

// Turns a draw list into SDL calls on one SDL renderer: meshes of graphics that build their own, sprites from
// assets/sprites/ (SVG, PNG or JPG; a flat rounded shape in the image's colour for an image that names none,
// a magenta checker, logged once, where a named one is missing or unreadable), sliced
// and filled images, rich text in DejaVu Sans (words with letters it lacks, such as Hangul, in Nanum Gothic).
// Pictures, fonts and laid-out texts are kept between frames, so a frame that repeats the last one costs only
// its copies.
class SdlRenderer {
  public:
    // `target`, when given, is the picture a software renderer draws into: see-through fills, copies of
    // pictures and words, and the room's opaque faces then go straight into its pixels, landing the pixels
    // SDL lands (without SDL's slower paths: a blend per pixel layout chosen anew at every tint, a triangle
    // fill that tests every pixel of its box).
    explicit SdlRenderer(SDL_Renderer* renderer, SDL_Surface* target = nullptr);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // The picture a software renderer draws into now (a window's is made anew when the window is resized).
    void UseTarget(SDL_Surface* target) { target_ = target; }
    // Clears the target (black bars around the viewport), then draws the list inside the viewport.
    DrawStats Draw(const DrawList& list, const SDL_Rect& viewport);
    // Draws only where the list differs from the one drawn last by this call, over the picture left in the
    // target (the software renderer's window or picture keeps it): the room and panels stay, the moving
    // figure and changed texts are drawn again, with what lies under and over them. The pixels come out as
    // Draw's would. Draws the whole list the first time, after Invalidate and when the viewport changed.
    DrawStats DrawChanges(const DrawList& list, const SDL_Rect& viewport);
    // The target's picture is lost (a resized or uncovered window): the next DrawChanges draws everything.
    void Invalidate() { kept_.clear(); }
    // The viewport pixels the last DrawChanges drew again over the kept picture (empty when none); after it
    // drew everything, the whole viewport.
    SDL_Rect changedArea() const { return lastArea_; }
    // The same as the few boxes it was drawn in, each cleared and drawn again on its own (they may overlap).
    const std::vector<SDL_Rect>& changedAreas() const { return areas_; }
    // What Draw clears to: opaque black, or see-through for a picture of the interface alone.
    bool clearTransparent = false;

    // Where a text lands once fitted to its rect (window pixels), the size it came out at, and whether it
    // fits (a text at its smallest size that still leaves its rect does not).
    struct TextExtent {
        bool fits = true;
        int pixels = 0;
        PixelRect rect;
    };
    TextExtent MeasureText(const DrawCommand& c);

    // A text's words and its lines at one size (defined beside the renderer).
    struct Token;
    struct Broken;

    // Whether copies may take scaled pictures, and meshes their soft edges, kept from earlier frames, and
    // see-through fills go straight into the target (on by default; off draws as SDL alone would, for
    // comparing).
    bool keepScaledPictures = true;

    // Whether a font was found; without one texts are left out (and that is logged once).
    bool hasFont() const { return !fontPath_[0].empty(); }
    bool hasFallbackFont() const { return !fallbackPath_[0].empty(); }

    // Texts' pictures kept between frames, at most: the texts of a screen take a small part of it, while an
    // opening popup, whose texts grow frame by frame, or a running count leave a new picture every frame.
    // Past it the texts drawn longest ago give theirs back (and are laid out again when next drawn).
    static constexpr std::size_t kKeepTextBytes = 4u << 20;
    std::size_t keptTextBytes() const { return textBytes_; }

  private:
    struct Segment {
        SDL_Texture* texture = nullptr;  // null for an inline sprite (drawn as a small disc)
        SDL_FRect place{};               // relative to the text rect's top left
        bool hasColor = false;
        engine::Color color;
    };
    struct Layout {
        std::vector<Segment> segments;
        std::vector<SDL_Texture*> owned;
        std::size_t bytes = 0;  // of the owned pictures
        uint64_t lastUsed = 0;
        bool built = false;
    };

    struct Kept {
        uint64_t fingerprint = 0;
        SDL_Rect bounds{};  // viewport pixels the command may touch
    };
    void DrawCommands(const std::vector<const DrawCommand*>& commands);
    // Gathers the changed places (changes_) inside the screen into the few boxes drawn again (areas_).
    void GatherBoxes(const SDL_Rect& screen);
    // The viewport pixels a command may touch, and whether clipping it further leaves the rest of its pixels
    // as they are (SDL scales a copy its clip cuts from a cut source, so such a copy is drawn whole).
    SDL_Rect Bounds(const DrawCommand& c);
    bool ClipsExactly(const DrawCommand& c) const;
    void DrawImage(const DrawCommand& c);
    // Faces [begin, end) of the list, all under one clip, in one call.
    void DrawPolygons(const std::vector<const DrawCommand*>& commands, std::size_t begin, std::size_t end);
    // Opaque triangles of one colour each written straight into the target a row at a time, the pixels the
    // software renderer's triangle fill picks (it tests every pixel of each triangle's box); false where
    // there is no target or its layout is not four bytes a pixel, or a corner lies too far out to be sure.
    bool FillTriangles(const std::vector<SDL_Vertex>& vertices);
    void DrawText(const DrawCommand& c);
    // The text broken into lines at a size; then shrunk until it fits (down to its smallest size), and cut
    // with "…" where it asks for that.
    Broken BreakLines(const DrawCommand& c, int pixels);
    Broken Fitted(const DrawCommand& c);
    void EndInEllipsis(Broken& b, const DrawCommand& c);
    void DrawMesh(const DrawCommand& c);
    void DrawRounded(const SDL_FRect& rect, float radius, const engine::Color& color);
    // What stands where a named picture is missing or unreadable.
    void DrawPlaceholder(const SDL_FRect& rect, float alpha);
    void DrawRadial(const DrawCommand& c, SDL_Texture* texture);
    void DrawSliced(const DrawCommand& c, SDL_Texture* texture);
    void DrawTiled(const DrawCommand& c, SDL_Texture* texture);
    void SetClip(const PixelRect& clip);
    // See-through boxes in the colour, blended into the target's pixels as SDL's box fill blends them;
    // false where there is no target or its layout is not four bytes of whole 8-bit channels (SDL draws).
    bool BlendBoxes(const SDL_Rect* boxes, int count, const engine::Color& color);
    void SetColor(const engine::Color& color);
    void UseBlendFor(const std::vector<SDL_Vertex>& vertices);
    void Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst, const engine::Color& color);
    // A copy of kept pixels, unscaled, blended straight into the target as the software renderer blends it
    // (tinted or not, each its own sums); false where there is no target or this SDL blends these formats
    // some other way (SDL copies).
    bool BlendCopy(SDL_Surface* pixels, const SDL_Rect& from, const SDL_Rect& to, const engine::Color& color);
    // The kept pixels of a texture (null for none) and a texture given back with them.
    SDL_Surface* KeptPixels(SDL_Texture* texture) const;
    void Forget(SDL_Texture* texture);
    // The software renderer scales a picture anew, into a picture it makes and frees, at every copy. A copy
    // that its clip does not cut takes the same scaled picture from here instead, made once per size (the
    // same pixels: scaled as the renderer scales, then copied as the renderer copies); null where that
    // would differ or no source pixels are kept.
    SDL_Texture* Scaled(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect& dst,
                        SDL_Surface** pixels = nullptr);
    // Keeps the pixels a software texture was made from, for Scaled and BlendCopy; the texture given back
    // (maybe another one, with the same settings) then holds the only copy of them.
    SDL_Texture* Keep(SDL_Texture* texture, SDL_Surface* surface);
    // A texture of the picture's pixels and format, and in `kept` those pixels for the straight blends: the
    // texture's own where the renderer keeps them in place (one copy of the picture, not two), otherwise
    // the picture itself; else the picture is freed. Null, with the picture freed, where none could be made.
    SDL_Texture* Shared(SDL_Surface* picture, SDL_Surface** kept);
    // The software renderer blends each translucent triangle through a picture it makes, fills and frees
    // for that triangle alone. A mesh's translucent triangles (a rounded panel's soft edge) are drawn from
    // pictures kept here instead, one per cluster of touching triangles, made once per shape and colour by
    // filling the same triangles the same way: the same pixels, one copy per cluster.
    void DrawSoftEdge(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& soft);
    // The software renderer walks every pixel of a triangle's box to find those inside: a panel's middle and
    // strips, each two triangles making a box, cost twice their area so. Those boxes are filled as boxes
    // here (the same pixels) and their triangles taken out of `solid`.
    void FillRectangles(const std::vector<SDL_Vertex>& vertices, std::vector<int>& solid);
    // Whether two triangles (three indices each) make a box along the axes of one colour, and which.
    bool BoxOf(const std::vector<SDL_Vertex>& vertices, const int* first, const int* second,
               SDL_Rect& box) const;
    struct SoftEdge;
    void BuildSoftEdge(SoftEdge& edge, const std::vector<SDL_Vertex>& vertices, const std::vector<int>& soft,
                       int ox, int oy);

    // The sprite's picture for a copy `pixels` wide or high at most: an SVG is read at the power of two at or
    // above that (up to its full size).
    SDL_Texture* Sprite(const std::string& name, int pixels);
    SDL_Texture* LoadSvg(const std::string& path, int pixels);
    // A sprite's picture given back, with the scaled copies made from it (a texture made later may get its
    // address).
    void ForgetSprite(SDL_Texture* texture);
    // One open font per font file, at the size it was last set to: an open font holds its file's tables
    // (hundreds of kilobytes), and the texts come in dozens of sizes. Whoever measures or draws with it sets
    // the size first (AtSize); a change of size drops only its cache of drawn letters.
    struct Face {
        TTF_Font* font = nullptr;
        int pixels = 0;  // the size it is set to now
        bool opened = false;
        bool sizeWarned = false;
        void* file = nullptr;  // the font file, mapped
        std::size_t fileSize = 0;
        std::array<int, 257> lineSkips{};  // per size, 0 until known
    };
    // Face 0 is the main one, 1 the fallback for letters the main one lacks; null when it can't be opened.
    // A style without a file of its own shares the regular face.
    Face* FaceFor(bool bold, int which, int pixels);
    // The face's font set to `pixels`, or null (no face, or the size could not be set).
    static TTF_Font* AtSize(Face* face, int pixels);
    // The token's width at the broken text's size, kept for the next time the word comes at that size.
    int WidthOf(const Broken& b, const Token& t);
    Layout& LayoutFor(const DrawCommand& c);
    // Gives back the pictures of the texts drawn longest ago, past the budget for texts' pictures.
    void DropOldestTexts();
    // Gives back the pictures not drawn for a while; the sprites the list still shows count as drawn.
    void EvictUnused(const DrawList& list);

    SDL_Renderer* renderer_;
    SDL_Texture* disc_ = nullptr;  // white antialiased disc: rounded corners and 3D placeholders
    int discSize_ = 0;
    std::string fontPath_[2];      // regular, bold
    std::string fallbackPath_[2];  // regular, bold
    bool fontWarned_ = false;
    Face faces_[2][2];                             // [which][bold]
    std::unordered_map<std::string, int> widths_;  // by face, size and word
    std::string widthKey_;                         // the look-up key, kept to spare its allocation
    struct SpriteRead {
        int pixels = 0;  // the size an SVG was read at; 0 for a picture read at its own size
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
    };
    struct SpritePicture {
        std::string path;  // empty: none to read (kept, so that is logged once)
        bool svg = false;
        std::vector<SpriteRead> reads;
    };
    std::unordered_map<std::string, SpritePicture> sprites_;
    std::unordered_map<uint64_t, Layout> layouts_;
    std::size_t textBytes_ = 0;  // the layouts' pictures
    uint64_t frame_ = 0;
    int calls_ = 0;
    struct ScaledKey {
        SDL_Texture* texture;
        int x, y, w, h, dw, dh;
        bool operator==(const ScaledKey&) const = default;
    };
    struct ScaledHash {
        std::size_t operator()(const ScaledKey& k) const;
    };
    struct ScaledPicture {
        SDL_Texture* texture = nullptr;
        SDL_Surface* pixels = nullptr;  // the same, for copies blended straight into the target
        uint64_t made = 0, lastUsed = 0;
    };
    std::unordered_map<SDL_Texture*, SDL_Surface*> sources_;  // software textures' pixels, in their format
    std::unordered_map<ScaledKey, ScaledPicture, ScaledHash> scaled_;
    struct SoftPiece {
        SDL_Texture* texture = nullptr;  // null where the cluster could not be drawn into a picture
        SDL_Rect place{};                // relative to the soft edge's top left
        SDL_Surface* pixels = nullptr;   // the picture's pixels, for copies blended straight into the target
    };
    static void FreePieces(SoftEdge& edge);
    struct SoftEdge {
        std::vector<uint64_t> shape;  // the triangles' corners relative to the top left, and their colours
        std::vector<SoftPiece> pieces;
        uint64_t made = 0, lastUsed = 0;
    };
    std::unordered_map<uint64_t, SoftEdge> softEdges_;
    std::vector<uint64_t> softShape_;
    // A triangle with two sides along the axes, by its box and the corner where they meet.
    struct Half {
        SDL_Rect box;
        int corner;  // 0 top left, 1 top right, 2 bottom left, 3 bottom right
        std::size_t at;
        bool used;
    };
    std::vector<Half> halves_;
    std::vector<SDL_Rect> rects_;
    std::vector<bool> goneTriangles_;
    Uint32 blendFormat_ = SDL_PIXELFORMAT_RGBA32;  // the format SDL blends a triangle through
    SDL_Surface* target_ = nullptr;
    SDL_Rect cut_{};   // the clip given to SDL now, in viewport pixels
    SDL_Rect clip_{};  // the command's clip now set, in viewport pixels (before the changed area's cut)
    bool limited_ = false;
    bool exact_ = true;
    SDL_Rect limit_{};  // while drawing changes: the changed area every exact command is cut to
    std::vector<Kept> kept_;
    SDL_Rect keptViewport_{};
    // DrawChanges' working lists, kept so that a frame allocates nothing.
    std::vector<Kept> now_;
    std::vector<std::pair<uint64_t, uint32_t>> byFingerprint_;
    std::vector<uint32_t> taken_;
    std::vector<char> matched_;
    std::vector<const DrawCommand*> part_;
    std::vector<SDL_Rect> changes_;  // the places that changed
    std::vector<SDL_Rect> areas_;    // those gathered into the boxes drawn again
    SDL_Rect lastArea_{};
    SDL_Rect viewport_{};  // where the list is drawn, in target pixels
    int targetW_ = 0, targetH_ = 0;
    std::vector<SDL_Vertex> polygonVertices_;
    std::vector<SDL_Vertex> meshVertices_;
    std::vector<int> meshSolid_, meshSoft_;
    std::vector<std::pair<SDL_Rect, SDL_Color>> meshBoxes_;
    bool software_ = false;  // SDL's software renderer, drawing on the processor
};

}  // namespace app::desktop
