#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutMath.h"
#include "engine/ui/RichText.h"

namespace app::desktop {

// A rectangle in window pixels of the game's screen, origin at the top left, y downwards (SDL's way).
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0.0f || h <= 0.0f; }
    bool operator==(const PixelRect&) const = default;
};

PixelRect Intersect(const PixelRect& a, const PixelRect& b);

enum class DrawKind {
    Shape,    // a 3D object's marker: a filled disc in its colour (a card with its picture when textured)
    Polygon,  // one face of a 3D placeholder mesh: a convex polygon in its shaded colour
    Image,    // a sprite, or a flat rounded shape in the image's colour
    Text,
    Mesh,  // a graphic's own mesh (rounded panels), already in window pixels
};

// One corner of a mesh: window pixels and a colour with the canvas groups' fade applied.
struct MeshVertex {
    float x = 0, y = 0;
    engine::Color color;
};

// One thing to draw, already placed and faded; the renderer only turns it into SDL calls.
struct DrawCommand {
    DrawKind kind = DrawKind::Image;
    PixelRect rect;
    PixelRect clip;       // what the masks above let through
    engine::Color color;  // alpha already multiplied by the canvas groups above
    // Images.
    std::string sprite;  // empty: a flat shape
    engine::ui::ImageType type = engine::ui::ImageType::Simple;
    engine::ui::FillMethod fillMethod = engine::ui::FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.0f;
    bool preserveAspect = false;  // a sprite keeps its shape, centred in the rect
    // Texts.
    std::vector<engine::ui::TextRun> runs;
    float fontPixels = 14.0f;
    float minFontPixels = 0.0f;  // the smallest the text may shrink to so that it fits its rect
    bool ellipsis = false;       // below that, the last line that fits ends in "…"
    bool bold = false;
    engine::ui::TextAnchor alignment = engine::ui::TextAnchor::UpperLeft;
    const engine::ui::Graphic* source = nullptr;  // the graphic drawn, valid while the list lasts
    // Polygons: the corners in window pixels, in order around the face.
    std::vector<engine::Vector2> points;
    // Meshes: triangles by vertex index.
    std::vector<MeshVertex> vertices;
    std::vector<int> indices;
    // Canvas pixels per canvas unit, for corner radii and slice borders.
    float scale = 1.0f;
    // Set by BuildDrawList: changes whenever anything above changes (CommandFingerprint).
    uint64_t fingerprint = 0;
};

// What the screen shows this frame, back to front: 3D placeholders first, then each root canvas from the
// back, every graphic in hierarchy order (parents under their children).
struct DrawList {
    std::vector<DrawCommand> commands;
    // Changes whenever anything drawn changes; equal fingerprints mean the same picture.
    uint64_t fingerprint = 0;
};

// Which parts of the screen a list holds: the room (3D placeholders) and the root canvases; the canvases
// named in `roomCanvases` count as part of the room.
struct DrawLayers {
    bool room = true;
    bool interface = true;
    std::vector<std::string> roomCanvases;
};

// Builds the draw list frame after frame and keeps it between frames: a graphic or a room object whose
// inputs are all as they were (its own fields, its place and every place above it, the clip and fade from
// above, the canvas scale, the screen and the camera) gives the commands it gave last time, neither placed,
// copied nor hashed again. The list comes out command for command as a fresh BuildDrawList makes it.
class DrawListBuilder {
  public:
    DrawListBuilder();
    ~DrawListBuilder();
    DrawListBuilder(const DrawListBuilder&) = delete;
    DrawListBuilder& operator=(const DrawListBuilder&) = delete;

    // Walks the loaded scenes for the engine's current screen size (engine::Screen). Layouts are rebuilt
    // first. The list stays valid until the next Build.
    const DrawList& Build(const DrawLayers& layers = {});
    // The list of the last Build, handed over (the next Build makes everything anew).
    DrawList Take();
    // How many commands of the last Build were made anew; the rest were kept from the one before.
    std::size_t made() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// A fresh list, nothing kept: what the screen shows now.
DrawList BuildDrawList();
DrawList BuildDrawList(const DrawLayers& layers);
// Changes whenever anything about the command changes: equal values draw the same pixels at the same place.
uint64_t CommandFingerprint(const DrawCommand& command);

}  // namespace app::desktop
