#pragma once

// The guest-streamer event popup lives with the other stream popups.
#include "ui/popups/StreamPopups.h"
