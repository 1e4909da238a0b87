/*
 * Setup reads the remote mode once, judges each entry with Matches and switches its objects to
 * suit; a later change of mode shows only after another Setup.
 */
#include "core/EventsVisualController.h"

#include <algorithm>
#include <variant>

#include "data/config/RemoteConfig.h"
#include "engine/Debug.h"

std::string EventsVisualController::EventMode() {
    const auto value = RemoteConfig::RemoteConfig::GetValueObject("event_mode");
    if (!value) return {};
    const auto* text = std::get_if<std::string>(&*value);
    return text != nullptr ? *text : std::string();
}

bool EventsVisualController::Matches(const EventVisualObjects& entry, const std::string& mode, int id) {
    if (entry.EventId != mode) return false;
    // With SpecificIds {3, 5}, id 3 matches and 4 does not, while -1 skips the list.
    if (id < 0 || entry.SpecificIds.empty()) return true;
    return std::find(entry.SpecificIds.begin(), entry.SpecificIds.end(), id) != entry.SpecificIds.end();
}

void EventsVisualController::Setup(int id) {
    // Set before the early return, so Start does not run Setup again even when the list was empty.
    setUp_ = true;
    if (Objects.empty()) return;
    const std::string mode = EventMode();
    engine::Debug::Log("Show event: " + mode + ", id: " + std::to_string(id));
    for (const EventVisualObjects& entry : Objects) {
        if (entry.Objects.empty() && entry.InvertedObjects.empty()) break;
        const bool match = Matches(entry, mode, id);
        // An object listed in two entries ends up as the later one decides.
        for (const auto& go : entry.Objects)
            if (go && go->activeSelf() != match) go->SetActive(match);
        for (const auto& go : entry.InvertedObjects)
            if (go && go->activeSelf() == match) go->SetActive(!match);
    }
}
