#pragma once

#include <map>
#include <string>

#include "data/save/SaveDataEnums.h"
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ReflectComponent.h"
#include "engine/Routine.h"
#include "sdk/Scripts/IKestrova.h"

// The component behind the game's analytics: the user-property sets sent before every Amplitude and own
// service event, the idle event after fullPeriod seconds of game time without an own-service event, and
// the analytics of game events it listens to. It lives for the whole process.
class AnaliticsSettings : public engine::Component {
  public:
    static inline AnaliticsSettings* instance = nullptr;
    int fullPeriod = 120;

    // The live component, made on a persistent object when there is none.
    static AnaliticsSettings* EnsureInstance();

    static bool IsDevBuild() { return false; }
    static std::string FirstSessionStamp();
    // The 34 Amplitude properties and the 31 own-service properties, built fresh. The nickname is the
    // player's own text: it goes out only with personalised consent.
    static Kestrova::AnalyticsDictionary GetPropertyDictionary();
    static Kestrova::AnalyticsDictionary GetVellitunePropertyDictionary();
    static Kestrova::AnalyticsDictionary GetFirebasePropertyDictionary() {
        return GetVellitunePropertyDictionary();
    }
    static std::map<std::string, std::string> SplitString(const std::string& str);

    // Upgrades bought so far: equipment bought and levelled, skills and room improvements; the equipment
    // alone; the clothes bought and levelled.
    static int GetTotalUpgradesCount();
    static int UpgradesEquipmentCount();
    static int UpgradesImageCount();

    void Start() override;
    void OnDestroy() override;

    // The idle period starts again from now.
    void RestartEventTimer();
    // Idempotent: the handlers are added once per component.
    void Subscribe();
    void Unsubscribe();

    void OnEquipmentUpgradedHandler(Data::EquipmentType type);
    void OnVisualUpgradedHandler(Data::VisualType type);
    void OnImprovementBoughtHandler(Data::ImprovementsType type);
    void OnNewLevelPopupOpenedHandler(int level);
    void OnFirstTimeOnLocationHandler(int location);

    // The idle period now running.
    engine::RoutineHandle timerRoutine;

    TAPCAST_FIELDS(AnaliticsSettings, engine::Component, fullPeriod)

  private:
    engine::Routine IdleRoutine();

    bool subscribed_ = false;
};
