#pragma once

// The location row lives with the other widgets.
#include "ui/widgets/UILocationElement.h"
