/*
 * Lends out ready-made number objects for gains of soft currency and takes them back when their
 * animation ends. Prewarm fills passiveCPS; Play moves a copy from there to activeCPS, and the
 * copy's OnCompleteEvent brings it back through ReturnCPS. With prewarmCount 3, a fourth gain that
 * arrives while three numbers are showing is dropped.
 */
#include "core/CPSGenerator.h"

#include <algorithm>

#include "data/save/PlayerData.h"
#include "data/save/ResourcesDataWrapper.h"
#include "engine/Debug.h"
#include "engine/Instantiate.h"

void CPSGenerator::Init() {
    BaseController::Init();
    Prewarm();
}

void CPSGenerator::Subscribe() {
    if (auto* resources = PlayerData::ResourcesWrapper()) {
        token_ = resources->OnCurrencyAddedEvent.Add(
            [this](Data::CurrencyType type, double amount) { OnCurrencyAddedEvent(type, amount); });
        // Remembers which wrapper issued the token, since the token means nothing to another
        // wrapper's event.
        subscribedTo_ = resources;
    }
}

void CPSGenerator::UnSubscribe() {
    auto* resources = PlayerData::ResourcesWrapper();
    // The wrapper is rebuilt when the save reloads; only the one still in use is touched.
    if (resources != nullptr && resources == subscribedTo_) resources->OnCurrencyAddedEvent.Remove(token_);
    subscribedTo_ = nullptr;
}

void CPSGenerator::Prewarm() {
    engine::Transform* where = parent ? parent->transform() : transform();
    for (int i = 0; i < prewarmCount; ++i) {
        engine::GameObject* copy = engine::Instantiate(cpsPrefab, where);
        CPSObject* cps = copy ? copy->GetComponent<CPSObject>() : nullptr;
        if (cps == nullptr) {
            engine::Debug::LogError("CPSGenerator: the template " + cpsPrefab + " has no CPSObject");
            if (copy) engine::Destroy(copy);
            // All copies come from the same template, so one failure ends the loop; copies already
            // pooled stay usable.
            return;
        }
        cps->Init(where);
        copy->SetActive(false);
        passiveCPS.emplace_back(cps);
    }
}

void CPSGenerator::OnCurrencyAddedEvent(Data::CurrencyType type, double amount) {
    if (type == Data::CurrencyType::Soft) Play(amount);
}

void CPSGenerator::Play(double amount) {
    // Copies destroyed while waiting leave empty references, which must go before the front one is
    // dereferenced.
    std::erase_if(passiveCPS, [](const engine::Ref<CPSObject>& c) { return !c; });
    if (passiveCPS.empty()) return;
    engine::Ref<CPSObject> cps = passiveCPS.front();
    passiveCPS.erase(passiveCPS.begin());
    activeCPS.push_back(cps);
    cps->gameObject()->SetActive(true);
    // Hooked for this showing only; ReturnCPS unhooks it, so a reused copy does not report twice.
    cps->OnCompleteEvent.Add(this, &CPSGenerator::ReturnCPS);
    cps->Play(amount);
}

void CPSGenerator::ReturnCPS(CPSObject* cps) {
    cps->OnCompleteEvent.Remove(this, &CPSGenerator::ReturnCPS);
    cps->gameObject()->SetActive(false);
    std::erase_if(activeCPS, [cps](const engine::Ref<CPSObject>& c) { return c.get() == cps; });
    passiveCPS.emplace_back(cps);
}
