#include "app/GameBoot.h"

#include "sdk/Scripts/KestrovaSdkScene.h"

void RegisterGameScenes() { Kestrova::RegisterSdkScene(); }
