/*
 * Registers the settings, rate-us and system popups along with several service components. The
 * first group goes in for every build; the second, the cheat popup and the gameplay test suite, is
 * compiled only when TAPCAST_DEVELOPER_BUILD is defined. The headers of both groups are included
 * either way, so they have to compile in both kinds of build.
 */
#include "ui/popups/RegisterServicesPopups.h"

#include "engine/ReflectComponent.h"
#include "services/FPSCounter.h"
#include "services/NotificationsController.h"
#include "services/NotificatorExample.h"
#include "services/TestOnMobileController.h"
#include "services/developer/CheatPopup.h"
#include "services/developer/KestrovaGameplayTestSuite.h"
#include "services/SystemPopupsWatch.h"
#include "ui/popups/RateUsPopups.h"
#include "ui/popups/SettingsPopup.h"
#include "ui/popups/SystemPopups.h"

void RegisterServicesPopups() {
    using engine::reflect::ComponentRegistry;
    ComponentRegistry::Register<ConfirmExitPopup>();
    ComponentRegistry::Register<DiscordInvitePopup>();
    ComponentRegistry::Register<InfoPopup>();
    ComponentRegistry::Register<NoInternetForcedPopup>();
    // Used beyond the settings popup: the positive and negative rate-us screens refer to one as
    // their reminder switch.
    ComponentRegistry::Register<UISettingsGroup>();
    ComponentRegistry::Register<UILanguageSettings>();
    ComponentRegistry::Register<SettingsPopup>();
    ComponentRegistry::Register<RateUsMainPopup>();
    ComponentRegistry::Register<RateUsPositivePopup>();
    ComponentRegistry::Register<RateUsNegativePopup>();
    ComponentRegistry::Register<SystemPopupsWatch>();
    ComponentRegistry::Register<NotificationsController>();
    ComponentRegistry::Register<FPSCounter>();
    // These two stand outside the developer guard below, so they are registered in every build.
    ComponentRegistry::Register<TestOnMobileController>();
    ComponentRegistry::Register<NotificatorExample>();
#if defined(TAPCAST_DEVELOPER_BUILD)
    // From here to the end of the guard the types are unknown to this registration in a normal
    // build.
    ComponentRegistry::Register<CheatPopup>();
    // The name is passed explicitly and leaves out the namespace; data that refers to the
    // component must use this short form.
    ComponentRegistry::Register<Kestrova::TestingGameplay::KestrovaGameplayTestSuite>(
        "KestrovaGameplayTestSuite");
    {
        using namespace Kestrova::TestingGameplay::UI;
        // The suite's interface types are also registered under their bare class names. The inner
        // block keeps the using directive from reaching the rest of the function.
        ComponentRegistry::Register<GameplayTestSuitePopup>("GameplayTestSuitePopup");
        ComponentRegistry::Register<GameplayTestSuiteTabButton>("GameplayTestSuiteTabButton");
        ComponentRegistry::Register<GameplayTestSuiteButton>("GameplayTestSuiteButton");
        ComponentRegistry::Register<GameplayTestSuiteButtonsContainer>("GameplayTestSuiteButtonsContainer");
        ComponentRegistry::Register<GameplayTestSuiteCheatButtonPanel>("GameplayTestSuiteCheatButtonPanel");
        ComponentRegistry::Register<GameplayTestSuiteConsolePanel>("GameplayTestSuiteConsolePanel");
        ComponentRegistry::Register<GameplayTestSuiteLogItemView>("GameplayTestSuiteLogItemView");
        ComponentRegistry::Register<GameplayTestSuiteLogItemsManager>("GameplayTestSuiteLogItemsManager");
        ComponentRegistry::Register<GameplayTestSuiteLogInfoViewPopup>("GameplayTestSuiteLogInfoViewPopup");
    }
#endif
}
