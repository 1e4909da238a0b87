#pragma once

// Registers the component classes of the sound library, the effects, the widgets and the popups by name,
// so templates can place them.
void RegisterUiComponents();
