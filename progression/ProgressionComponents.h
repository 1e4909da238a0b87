#pragma once

// Registers the progression's component classes that scenes and templates name.
void RegisterProgressionComponents();
