#include "app/GameBoot.h"

void RegisterGameScenes() {}
