/*
 * Hands out one shared constant instance, built on the first call.
 */
#include "data/save/WaysOfWorkingWithSaves.h"

namespace Tools::Save {

const WaysOfWorkingWithSaves& WaysOfWorkingWithSaves::Current() {
    static const WaysOfWorkingWithSaves current;
    return current;
}

}  // namespace Tools::Save
