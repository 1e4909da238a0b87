/*
 * Keeps no state: the current language is read from Localizator on each call, so changes made
 * elsewhere are taken into account.
 */
#include "data/localization/Example.h"

#include "data/localization/Localizator.h"

namespace Kestrova::Localization::Example {

void Example::ToggleLanguage() {
    Localizator::SetLanguage(Localizator::Language() == SystemLanguage::Russian ? SystemLanguage::English
                                                                                : SystemLanguage::Russian);
}

}  // namespace Kestrova::Localization::Example
