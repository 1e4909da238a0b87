#pragma once

// Registers the settings, rate-us and system popups and their rows with the component registry.
void RegisterServicesPopups();
