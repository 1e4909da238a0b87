#pragma once

#include <string>

#include "data/save/SaveDataEnums.h"
#include "engine/Event.h"

// The announcement of a new clothing item. The popup itself belongs to the popup framework; the choice
// between the roulette and a direct item, and the event raised on closing, are here.
class NewVisualPopup {
  public:
    // Raised once the announcement has closed.
    static inline engine::Event<Data::VisualType, int> NewVisualEvent;

    // What a fifth clothes level leads to.
    enum class Outcome { Nothing, Roulette, NewItem };
    struct Choice {
        Outcome outcome = Outcome::Nothing;
        int id = -1;  // the item made the player's for NewItem
    };

    // Compares the slot's catalogue items 0 to 99 with the player's: two or more missing open the roulette;
    // exactly one missing is made the player's at once and announced; none missing does nothing.
    static Choice OnNewVisual(Data::VisualType type);
};
