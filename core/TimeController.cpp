#include "core/TimeController.h"

TimeController& TimeController::Instance() {
    static TimeController instance;
    return instance;
}
