/*
 * Answers which colour a button parameter has: the button's own list is searched first, and the
 * shared palette supplies what the list leaves out. Without a palette that fallback is white.
 */
#include "ui/widgets/UIButtonCustomColors.h"

#include "data/catalogues/ColorBase.h"

engine::Color UIButtonCustomColors::GetColor(ButtonParameters parameter) const {
    // The first match wins, so a later duplicate of the same parameter has no effect.
    for (const Pair& p : colors) {
        if (p.parameter == parameter) return p.color;
    }
    return GetDefaultColor(parameter);
}

engine::Color UIButtonCustomColors::GetDefaultColor(ButtonParameters parameter) {
    const Data::ColorBase* palette = Data::ColorBase::Instance();
    if (palette == nullptr) return engine::Color::white();
    // These are the normal button's colours; the ads set is not consulted here.
    switch (parameter) {
        case ButtonParameters::ActiveColor:
            return palette->buttonActiveColor;
        case ButtonParameters::NotActiveColor:
            return palette->buttonNotActiveColor;
        case ButtonParameters::ActiveShadowColor:
            return palette->buttonActiveShadowColor;
        case ButtonParameters::NotActiveShadowColor:
            return palette->buttonNotActiveShadowColor;
        case ButtonParameters::ActiveTextColor:
            return palette->buttonTextActiveColor;
        case ButtonParameters::NotActiveTextColor:
            return palette->buttonTextNotActiveColor;
    }
    return engine::Color::white();
}

// A listed colour gives true even with a null graphic: the result tells about the list, not about
// whether anything was painted.
bool UIButtonCustomColors::SetColorToGraphic(ButtonParameters parameter, engine::ui::Graphic* graphic) const {
    for (const Pair& p : colors) {
        if (p.parameter == parameter) {
            if (graphic) graphic->color = p.color;
            return true;
        }
    }
    if (graphic) graphic->color = GetDefaultColor(parameter);
    return false;
}
