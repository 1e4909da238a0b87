#pragma once

// Registers the classes of the upgrade, location and prestige screens that templates name.
void RegisterUpgradePopups();
