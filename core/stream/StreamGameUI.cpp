/*
 * Fills one cell with a game's localized name and icon, and keeps a copy of the game for the
 * click.
 */
#include "core/stream/StreamGameUI.h"

#include "data/localization/Localizator.h"

void StreamGameUI::Init(const StreamGame& game) {
    gameSetting = game;
    if (name) name->SetText(Kestrova::Localization::Localizator::localized(game.NameKey));
    if (icon) icon->sprite = game.Icon;
}
