#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"

// One set of decorations of a seasonal event: shown while the remote "event_mode" names EventId (and,
// when asked for a particular id, only if SpecificIds lists it or lists nothing); InvertedObjects the
// other way round.
struct EventVisualObjects {
    std::string EventId;
    std::vector<int> SpecificIds;
    std::vector<engine::Ref<engine::GameObject>> Objects;
    std::vector<engine::Ref<engine::GameObject>> InvertedObjects;
    TAPCAST_FIELDS(EventVisualObjects, engine::reflect::NoBase, EventId, SpecificIds, Objects,
                   InvertedObjects)
};

// Switches the scene's seasonal decorations by the remote event mode.
class EventsVisualController : public engine::Component {
  public:
    std::vector<EventVisualObjects> Objects;

    // The remote "event_mode" as text; a value that is not text counts as no event.
    static std::string EventMode();
    // Whether an entry belongs to the mode, for id (below 0: any id).
    static bool Matches(const EventVisualObjects& entry, const std::string& mode, int id);
    // Shows and hides every entry's objects for id (below 0: any id). An entry with no objects at all ends
    // the walk: the entries after it keep what the scene gave them.
    void Setup(int id);
    // Shows the decorations of any id, unless it was set up for a particular one before it started (a
    // popup that opens with its pack sets it up in the same frame it is switched on).
    void Start() override {
        if (!setUp_) Setup(-1);
    }

    TAPCAST_FIELDS(EventsVisualController, engine::Component, Objects)

  private:
    bool setUp_ = false;
};
