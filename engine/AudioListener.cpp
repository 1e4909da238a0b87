/*
 * Tracks enabled listeners in the order they were enabled, the front one being main(). Disabling
 * it promotes the next, and enabling it again puts it at the back. The destructor also unlists, so
 * no dangling pointer remains.
 */
#include "engine/AudioListener.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {

std::vector<AudioListener*>& Listeners() {
    static std::vector<AudioListener*> listeners;
    return listeners;
}

}  // namespace

float AudioListener::volume = 1.0f;
bool AudioListener::pause = false;

AudioListener::~AudioListener() {
    std::erase(Listeners(), this);
}

AudioListener* AudioListener::main() {
    return Listeners().empty() ? nullptr : Listeners().front();
}

void AudioListener::OnEnable() {
    if (std::find(Listeners().begin(), Listeners().end(), this) == Listeners().end())
        Listeners().push_back(this);
}

void AudioListener::OnDisable() {
    std::erase(Listeners(), this);
}

}  // namespace engine
