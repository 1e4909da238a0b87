#pragma once

// The announcement popups live with the other popups.
#include "ui/popups/NewVisualPopup.h"
