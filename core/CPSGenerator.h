#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ReflectComponent.h"

#include "core/BaseController.h"
#include "core/CPSObject.h"
#include "data/save/SaveDataEnums.h"

// Shows a floating number for every gain of soft currency, from a pool made once at scene start; when
// every copy is busy, further gains show nothing.
class CPSGenerator : public BaseController {
  public:
    std::string cpsPrefab = "CPSObject";
    engine::Ref<engine::GameObject> parent;
    int prewarmCount = 0;

    void Init() override;
    void Subscribe() override;
    void UnSubscribe() override;
    void Play(double amount);

    int activeCount() const { return static_cast<int>(activeCPS.size()); }
    int passiveCount() const { return static_cast<int>(passiveCPS.size()); }

    TAPCAST_FIELDS(CPSGenerator, BaseController, cpsPrefab, parent, prewarmCount)

  private:
    void Prewarm();
    void OnCurrencyAddedEvent(Data::CurrencyType type, double amount);
    void ReturnCPS(CPSObject* cps);

    std::vector<engine::Ref<CPSObject>> activeCPS;
    std::vector<engine::Ref<CPSObject>> passiveCPS;
    void* subscribedTo_ = nullptr;
    engine::Event<Data::CurrencyType, double>::Token token_ = 0;
};
