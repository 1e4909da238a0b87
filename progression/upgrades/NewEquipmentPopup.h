#pragma once

// The announcement popups live with the other popups.
#include "ui/popups/NewEquipmentPopup.h"
