#include "engine/Preferences.h"

namespace engine {

bool Preferences::Save(std::string* error) {
    if (error) *error = "the preference store is not open";
    return false;
}

}  // namespace engine
