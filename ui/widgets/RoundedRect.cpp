/*
 * Builds the rounded face as a mesh: a fan of triangles per corner, a centre quad between the four
 * fan hubs, and a strip along each side. Corners follow the order RT, LT, LB, RB throughout. S, F
 * and L hold each corner's hub, first and last arc vertex, and the closing triangles join the
 * corners through them. A square corner uses one vertex for all three, so its unneeded triangles
 * collapse to zero area.
 */
#include "ui/widgets/RoundedRect.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Default {

namespace {

// Clamping first keeps the cast within 0 to 255; 0.5 gives 127.5 and so 128.
uint8_t Channel(float v) {
    // Halves round to even, as the toolkit's own colour conversion does.
    return static_cast<uint8_t>(std::nearbyint(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

void RoundedRect::SetRadius(float commonRadius) {
    if (radius.size() == 1)
        radius[0] = commonRadius;
    else
        radius = {commonRadius};
}

void RoundedRect::SetRadius(float rightTop, float leftTop, float leftBottom, float rightBottom) {
    if (radius.size() == 4)
        radius = {rightTop, leftTop, leftBottom, rightBottom};
    else
        radius = std::vector<float>{rightTop, leftTop, leftBottom, rightBottom};
}

int RoundedRect::SegmentCount(float r) const {
    // Radius 16 at one unit per pixel gives floor(4 * 0.618) + 1 = 3 segments. The added 1 means
    // the caller never divides by zero.
    return static_cast<int>(std::floor(std::sqrt(r / unitsPerPixel) * 0.618034f)) + 1;
}

void RoundedRect::OnPopulateMesh(engine::ui::VertexHelper& vh) {
    const engine::ui::Canvas* c = canvas();
    const float scale = c != nullptr ? c->scaleFactor() : 1.0f;
    // One screen pixel in local units: a canvas scale of 2 gives 0.5.
    unitsPerPixel = scale > 0.0f ? 1.0f / scale : 1.0f;
    vh.Clear();
    const engine::ui::RectTransform* rtf = rectTransform();
    if (rtf == nullptr) return;

    const engine::Vector2 size = rtf->rect().size();
    const engine::Vector2 pivot = rtf->pivot();
    const float w = size.x, h = size.y;
    const engine::Vector2 corner[4] = {{w - w * pivot.x, h - h * pivot.y},
                                       {-w * pivot.x, h - h * pivot.y},
                                       {-w * pivot.x, -h * pivot.y},
                                       {w - w * pivot.x, -h * pivot.y}};

    // Fewer than four radii means the first one serves every corner.
    const bool four = radius.size() >= 4;
    float r[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        r[k] = radius.empty() ? 0.0f : four ? radius[static_cast<std::size_t>(k)] : radius[0];
        // Written as a negation so that NaN becomes 0 along with negative values.
        if (!(r[k] > 0.0f)) r[k] = 0.0f;
    }
    // Shrinks two radii in proportion when they do not fit their side: 40 and 40 on a side of 60
    // become 30 and 30. Radii only ever get smaller, so a later call cannot undo an earlier fit.
    auto fit = [](float length, float& a, float& b) {
        if (a + b > 0.0f && length < a + b) {
            const float f = length / (a + b);
            a *= f;
            b *= f;
        }
    };
    fit(w, r[RT], r[LT]);
    fit(w, r[LB], r[RB]);
    fit(h, r[LB], r[LT]);
    fit(h, r[RB], r[RT]);

    const engine::Vector2 centre[4] = {
        corner[RT] + engine::Vector2{-r[RT], -r[RT]}, corner[LT] + engine::Vector2{r[LT], -r[LT]},
        corner[LB] + engine::Vector2{r[LB], r[LB]}, corner[RB] + engine::Vector2{-r[RB], r[RB]}};
    const bool rounded[4] = {this->rt, lt, lb, rb};

    const engine::ui::Color32 solid{Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a)};
    // Same colour with zero alpha, so the edge fades without changing hue.
    const engine::ui::Color32 clear{solid.r, solid.g, solid.b, 0};
    const engine::Vector2 uv{0, 0};
    auto add = [&](engine::Vector2 p, engine::ui::Color32 col) { vh.AddVert({p.x, p.y, 0}, col, uv); };
    // The angle starts at straight up and grows clockwise, so each arc runs clockwise from F to L.
    auto at = [](engine::Vector2 p, float radiusLength, float theta) {
        return p + engine::Vector2{radiusLength * std::sin(theta), radiusLength * std::cos(theta)};
    };

    int S[4] = {0, 0, 0, 0}, F[4] = {0, 0, 0, 0}, L[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        const int n = vh.currentVertCount();
        S[k] = n;
        if (!rounded[k] || r[k] <= radiusMin) {
            add(corner[k], solid);
            F[k] = L[k] = n;
            continue;
        }
        const int s = SegmentCount(r[k]);
        F[k] = n + 1;
        L[k] = n + s + 1;
        const float kf = static_cast<float>(k);
        // With four radii the hub moves halfway out along the middle of the arc; otherwise it is
        // the arc's centre.
        const engine::Vector2 fan = four ? at(centre[k], r[k] / 2.0f, (0.5f - kf) * halfPi) : centre[k];
        add(fan, solid);
        for (int i = 0; i <= s; ++i) {
            const bool end = i == 0 || i == s;
            // Inner arc points give up one pixel to the soft edge, but the two ends keep the full
            // radius to meet the straight sides.
            const float R = (smoothEdge && !end) ? r[k] - unitsPerPixel : r[k];
            const float theta = (static_cast<float>(i) / static_cast<float>(s) - kf) * halfPi;
            add(at(centre[k], R, theta), solid);
            if (i < s) vh.AddTriangle(n, n + 1 + i, n + 2 + i);
        }
        if (smoothEdge) {
            // Outer points sit midway between arc points, pushed out so the line joining them
            // touches the true circle. With one segment this is r / cos(45 degrees), the square
            // corner itself.
            const float outer = r[k] / std::cos(static_cast<float>(M_PI) / (4.0f * static_cast<float>(s)));
            const int o = n + s + 2;
            for (int i = 0; i < s; ++i) {
                const float theta = ((static_cast<float>(i) + 0.5f) / static_cast<float>(s) - kf) * halfPi;
                add(at(centre[k], outer, theta), clear);
                vh.AddTriangle(n + 2 + i, n + 1 + i, o + i);
                // Fills the wedge between two neighbouring outer points at the arc point they
                // share.
                if (i >= 1) vh.AddTriangle(n + 1 + i, o + i - 1, o + i);
            }
        }
    }

    vh.AddTriangle(S[2], S[1], S[0]);
    vh.AddTriangle(S[0], S[3], S[2]);
    vh.AddTriangle(S[0], S[1], F[0]);
    vh.AddTriangle(F[0], L[1], S[1]);
    vh.AddTriangle(S[1], S[2], F[1]);
    vh.AddTriangle(F[1], L[2], S[2]);
    vh.AddTriangle(S[2], S[3], F[2]);
    vh.AddTriangle(F[2], L[3], S[3]);
    vh.AddTriangle(S[3], S[0], F[3]);
    vh.AddTriangle(F[3], L[0], S[0]);
}

}  // namespace Default
