#pragma once

#include <map>
#include <string>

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

    void Start() override;
    void OnDestroy() override;

    // The idle period starts again from now.
    void RestartEventTimer();
    // Idempotent: the handlers are added once per component.
    void Subscribe();
    void Unsubscribe();

    void OnNewLevelPopupOpenedHandler(int level);
    void OnFirstTimeOnLocationHandler(int location);

    TAPCAST_FIELDS(AnaliticsSettings, engine::Component, fullPeriod)

  private:
    engine::Routine IdleRoutine();

    double deadline_ = 0.0;
    bool running_ = false;
    bool subscribed_ = false;
    engine::Event<int>::Token locationToken_ = 0;
};
