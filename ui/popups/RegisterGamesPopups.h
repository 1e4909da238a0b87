#pragma once

// Registers the components of the quest, slot machine and roulette screens.
void RegisterGamesPopups();
