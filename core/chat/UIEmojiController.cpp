/*
 * Keeps two sets of particle emitters, one per mood, and plays a random few of the current set at
 * a time. A coroutine repeats the pick until it is blocked, and a change of mood stops the other
 * set and restarts the coroutine. A negative answer switches to the negative set and starts a
 * timer back to positive; a click goes back at once. Clicks also raise one emission rate shared by
 * both sets, which Update eases back to its resting value and writes to the current set.
 */
#include "core/chat/UIEmojiController.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Debug.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "ui/UIController.h"
#include "ui/popups/QuestionPopup.h"

using Data::EmojiType;

void UIEmojiController::Start() {
    // The flag holds both static events to one subscription if Start runs again, and tells
    // OnDestroy whether there is anything to remove.
    if (hooked) return;
    QuestionPopup::NegativeAnswerEvent.Add(this, &UIEmojiController::NegativeAnswerHandler);
    UIController::OnClickEvent.Add(this, &UIEmojiController::OnClickHandler);
    hooked = true;
}

void UIEmojiController::OnDestroy() {
    if (!hooked) return;
    QuestionPopup::NegativeAnswerEvent.Remove(this, &UIEmojiController::NegativeAnswerHandler);
    UIController::OnClickEvent.Remove(this, &UIEmojiController::OnClickHandler);
    hooked = false;
}

std::vector<engine::ParticleSystem*> UIEmojiController::Emitters(EmojiType type) const {
    std::vector<engine::ParticleSystem*> live;
    for (const auto& ref : type == EmojiType::positive ? positiveEmojiParticles : negativeEmojiParticles)
        if (engine::ParticleSystem* ps = ref.get()) live.push_back(ps);
    return live;
}

void UIEmojiController::InitEmissionComponents() {
    emissionCount =
        static_cast<int>(Emitters(EmojiType::positive).size() + Emitters(EmojiType::negative).size());
}

void UIEmojiController::CurrentEmojiType(EmojiType value) {
    // Setting the mood it already has leaves the running cycle alone, so its wait is not
    // restarted.
    if (value == currentEmojiType) return;
    currentEmojiType = value;
    for (engine::ParticleSystem* ps :
         Emitters(value == EmojiType::positive ? EmojiType::negative : EmojiType::positive))
        ps->Stop();
    StartRoutine();
}

void UIEmojiController::StartRoutine() {
    StopRoutine();
    if (gameObject() == nullptr || !gameObject()->activeInHierarchy()) return;
    routine = engine::Component::StartRoutine(PickCycle());
}

void UIEmojiController::StopRoutine() {
    if (routine.isRunning()) engine::Component::StopRoutine(routine);
    routine = {};
}

engine::Routine UIEmojiController::PickCycle() {
    // A cycle started while blocked ends here, before its first pick.
    while (!isBlocked) {
        ChangeSmile();
        co_await engine::WaitForSeconds(changingTime);
    }
}

void UIEmojiController::ChangeSmile() {
    const std::vector<engine::ParticleSystem*> set = Emitters(currentEmojiType);
    const int n = static_cast<int>(set.size());
    // The list is as long as the set taken above, so a drawn number is a valid position in it.
    CreateRandomList(n);
    for (engine::ParticleSystem* ps : set) ps->Stop();
    // A set with fewer emitters than asked for plays what it has; an empty one plays nothing.
    const int count = std::min(n, std::max(activeEmojiCount, 0));
    for (int i = 0; i < count; ++i) {
        const int index = GetRandomFromRandomList();
        engine::ParticleSystem* ps = set[static_cast<std::size_t>(index)];
        // Staggers the starts: with delayCoef 0.8 the first emitter has no delay and the second
        // 0.8 s.
        ps->main.startDelayMultiplier = delayCoef * static_cast<float>(i);
        ps->Play();
    }
}

void UIEmojiController::CreateRandomList(int count) {
    RandomIndexList.clear();
    for (int i = 0; i < count; ++i) RandomIndexList.push_back(i);
}

int UIEmojiController::GetRandomFromRandomList() {
    if (RandomIndexList.empty()) {
        engine::Debug::LogError("Error: RandomIndexList is empty!");
        return 0;
    }
    // pick is a place in what is left, not the number drawn: from {0, 1, 2} a pick of 1 returns 1
    // and leaves {0, 2}, where a pick of 1 returns 2.
    const int pick = engine::Random::Index(static_cast<int>(RandomIndexList.size()));
    const int index = RandomIndexList[static_cast<std::size_t>(pick)];
    RandomIndexList.erase(RandomIndexList.begin() + pick);
    return index;
}

std::vector<engine::ParticleSystem::EmissionModule*> UIEmojiController::emissionPositive() const {
    std::vector<engine::ParticleSystem::EmissionModule*> modules;
    for (engine::ParticleSystem* ps : Emitters(EmojiType::positive)) modules.push_back(&ps->emission);
    return modules;
}

std::vector<engine::ParticleSystem::EmissionModule*> UIEmojiController::emissionNegative() const {
    std::vector<engine::ParticleSystem::EmissionModule*> modules;
    for (engine::ParticleSystem* ps : Emitters(EmojiType::negative)) modules.push_back(&ps->emission);
    return modules;
}

void UIEmojiController::NegativeAnswerHandler() {
    CurrentEmojiType(EmojiType::negative);
    // A further negative answer restarts the wait, so the mood lasts negativeEmojiTime from the
    // latest one.
    if (negativeRoutine.isRunning()) engine::Component::StopRoutine(negativeRoutine);
    if (gameObject() != nullptr && gameObject()->activeInHierarchy())
        negativeRoutine = engine::Component::StartRoutine(NegativeTimer());
}

engine::Routine UIEmojiController::NegativeTimer() {
    co_await engine::WaitForSeconds(negativeEmojiTime);
    CurrentEmojiType(EmojiType::positive);
}

void UIEmojiController::OnClickHandler() {
    // The timer is left running; when it ends it sets positive again, which then changes nothing.
    if (currentEmojiType == EmojiType::negative) CurrentEmojiType(EmojiType::positive);
    // With the defaults a click adds 2, but 29 becomes 30, not 31.
    currentEmissionRate = std::clamp(currentEmissionRate + increaseRate, customRate.x, customRate.y);
}

void UIEmojiController::Update() {
    // At rest nothing is written: with a resting rate of 5 the easing ends once the rate is below
    // 5.05.
    if (currentEmissionRate < 1.01f * customRate.x) return;
    // The cap at 1 makes a very long frame land on the resting rate instead of passing it.
    const float step = std::clamp(decreaseRate * engine::Time::deltaTime(), 0.0f, 1.0f);
    currentEmissionRate += (customRate.x - currentEmissionRate) * step;
    // Straight over the kept references: this runs every frame while the rate settles.
    for (const auto& ref :
         currentEmojiType == EmojiType::positive ? positiveEmojiParticles : negativeEmojiParticles)
        if (engine::ParticleSystem* ps = ref.get()) ps->emission.rateOverTimeMultiplier = currentEmissionRate;
}

void UIEmojiController::SetBlock(bool value) {
    if (value == isBlocked) return;
    // Set before StartRoutine, because PickCycle tests it before its first pick.
    isBlocked = value;
    if (value) {
        StopRoutine();
    } else {
        StartRoutine();
    }
}
