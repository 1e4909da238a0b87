/*
 * Plays or stops the listed clips by name on one animation, whose wrap mode is set before they
 * start.
 */
#include "core/playanim.h"

void playanim::PlayAll(engine::WrapMode mode) {
    if (!anim) return;
    anim->wrapMode = mode;
    for (const std::string& name : clip) anim->Play(name);
}

void playanim::Play() {
    PlayAll(engine::WrapMode::Loop);
}
void playanim::PlaySingle() {
    PlayAll(engine::WrapMode::Once);
}

void playanim::Stop() {
    if (!anim) return;
    for (const std::string& name : clip) anim->Stop(name);
}
