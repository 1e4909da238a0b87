/*
 * Answers consent requests from delayed background threads and keeps the consent state in one
 * shared struct. A caller asks for an update first, which sets whether a form is available, then
 * loads a form, shows it, and hears of the dismissal after AnswerForm has run. Callbacks travel
 * through the delivery class, which counts those outstanding so that tests can wait for them. The
 * shared state has one mutex, and it is released before any callback or handler runs, because
 * those may call straight back into the service.
 */
#include "platform/ConsentService.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "platform/NativeSdk.h"

namespace platform {

namespace {

// Delivers callbacks from threads of its own after the configured delay.
class Deliverer {
  public:
    ~Deliverer() { Stop(); }

    // Each post gets its own thread, so callbacks with different delays can overlap and may finish
    // in another order than they were posted. A post made while Stop is running is dropped without
    // being counted.
    void Post(int delayMs, std::function<void()> fn) {
        std::lock_guard<std::mutex> guard(lock_);
        if (stopping_) return;
        ++pending_;
        threads_.emplace_back([this, delayMs, fn = std::move(fn)] {
            bool stopped = false;
            {
                std::unique_lock<std::mutex> wait(lock_);
                // The predicate form returns false when the delay simply runs out and true when
                // Stop asked for an early end, so a true result means the callback must be
                // skipped.
                stopped =
                    cv_.wait_for(wait, std::chrono::milliseconds(delayMs), [this] { return stopping_; });
            }
            if (!stopped) fn();
            // The count drops only after fn has returned. A callback that posts another one
            // therefore takes the count from 1 to 2 and back to 1, and a waiter never sees zero in
            // the middle of such a chain. Dropped callbacks are counted down here too.
            std::lock_guard<std::mutex> done(lock_);
            --pending_;
            idle_.notify_all();
        });
    }

    bool WaitUntilDelivered(double maxSeconds) {
        std::unique_lock<std::mutex> wait(lock_);
        return idle_.wait_for(wait, std::chrono::duration<double>(maxSeconds),
                              [this] { return pending_ == 0; });
    }

    void Stop() {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> guard(lock_);
            stopping_ = true;
            // The threads are taken out under the lock but joined without it, since every worker
            // needs lock_ once more to finish and would otherwise block the join forever.
            threads.swap(threads_);
        }
        cv_.notify_all();
        for (auto& t : threads) {
            if (t.joinable()) t.join();
        }
        std::lock_guard<std::mutex> guard(lock_);
        // Clearing the flag lets the same object accept posts again after a stop.
        stopping_ = false;
        pending_ = 0;
    }

  private:
    std::mutex lock_;
    std::condition_variable cv_;
    std::condition_variable idle_;
    std::vector<std::thread> threads_;
    int pending_ = 0;  // answers posted and not yet delivered (or dropped)
    bool stopping_ = false;
};

// The mutex guards every field except dialog, which relies on being used from one thread.
struct State {
    std::mutex lock;
    ConsentService::Behaviour behaviour;
    ConsentService::ConsentStatus status = ConsentService::ConsentStatus::Unknown;
    bool formAvailable = false;
    bool formShowing = false;
    ConsentService::ErrorCallback onDismissed;
    std::function<void()> formShownHandler;
    bool desktopDialog = false;
    engine::Ref<engine::GameObject> dialog;  // main thread only
};

State& S() {
    static State state;
    return state;
}

Deliverer& D() {
    static Deliverer deliverer;
    return deliverer;
}

// The anchors are fractions of the parent and the offsets are zero, so the box scales with its
// parent. The panel's 0.05 to 0.95 by 0.25 to 0.75 covers 90% of the width and half of the height.
engine::GameObject* Box(const std::string& name, engine::Transform* parent, engine::Vector2 min,
                        engine::Vector2 max) {
    engine::GameObject* go = engine::GameObject::Create<engine::ui::RectTransform>(name, parent);
    auto* rect = static_cast<engine::ui::RectTransform*>(go->transform());
    rect->SetAnchorMin(min);
    rect->SetAnchorMax(max);
    rect->SetOffsetMin({0, 0});
    rect->SetOffsetMax({0, 0});
    return go;
}

void Label(engine::GameObject* go, const std::string& text, int size, engine::Color color) {
    auto* t = go->AddComponent<engine::ui::Text>();
    t->SetText(text);
    t->fontSize = size;
    t->alignment = engine::ui::TextAnchor::MiddleCenter;
    t->color = color;
    // Without this the text lying over a button could take the pointer hit meant for the button.
    t->raycastTarget = false;
}

// The service's own form as the desktop shows it.
engine::GameObject* BuildDesktopForm() {
    engine::GameObject* root = engine::GameObject::Create<engine::ui::RectTransform>("ConsentForm");
    root->AddComponent<engine::ui::Canvas>()->sortingOrder = 1100;
    engine::GameObject* shade = Box("Shade", root->transform(), {0, 0}, {1, 1});
    shade->AddComponent<engine::ui::Image>()->color = engine::Color{0, 0, 0, 0.6f};
    engine::GameObject* panel = Box("Panel", shade->transform(), {0.05f, 0.25f}, {0.95f, 0.75f});
    panel->AddComponent<engine::ui::Image>()->color = engine::Color::white();
    const engine::Color ink{0.1f, 0.1f, 0.12f, 1.0f};
    Label(Box("Title", panel->transform(), {0.05f, 0.78f}, {0.95f, 0.96f}), "Your privacy choices", 20, ink);
    Label(Box("Text", panel->transform(), {0.05f, 0.4f}, {0.95f, 0.78f}),
          "This game and its partners would like to use data about your device to show you personalised ads "
          "and measure how ads perform.",
          14, ink);
    // The builder captures by reference because it is used only inside this function, while the
    // click listener outlives it and so keeps its own copy of allow.
    const auto button = [&](const char* name, const char* text, engine::Vector2 min, engine::Vector2 max,
                            bool allow) {
        engine::GameObject* go = Box(name, panel->transform(), min, max);
        go->AddComponent<engine::ui::Image>()->color = engine::Color{0.2f, 0.45f, 0.9f, 1.0f};
        go->AddComponent<engine::ui::Button>()->onClick.AddListener(
            [allow] { ConsentService::AnswerForm(allow); });
        Label(Box("Text", go->transform(), {0, 0}, {1, 1}), text, 15, engine::Color::white());
    };
    button("ConsentButton", "Consent", {0.08f, 0.06f}, {0.48f, 0.26f}, true);
    button("DoNotConsentButton", "Do not consent", {0.52f, 0.06f}, {0.92f, 0.26f}, false);
    return root;
}

}  // namespace

void ConsentService::UseDesktopDialog(bool on) {
    std::lock_guard<std::mutex> guard(S().lock);
    S().desktopDialog = on;
}

void ConsentService::RequestConsentInfoUpdate(bool /*tagForUnderAgeOfConsent*/, ErrorCallback onUpdated) {
    State& s = S();
    // The region is read now, on the caller's thread; only the answer comes from the service's thread.
    const bool required = NativeSdk::IsEeaCountry(NativeSdk::RegionCountry());
    bool decided = false;
    // A failure to read the stored decision counts as no decision, so a player in a region that
    // needs consent is reported as Required.
    try {
        decided = NativeSdk::HadAsked();
    } catch (const std::exception&) {
        decided = false;
    }
    Behaviour behaviour;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        behaviour = s.behaviour;
    }
    // Nothing is posted here, so status and form availability keep their earlier values. The same
    // holds for the error reply below.
    if (behaviour.update == Reply::Never || !onUpdated) return;
    if (behaviour.update == Reply::Error) {
        D().Post(behaviour.delayMilliseconds, [cb = std::move(onUpdated)] {
            cb(FormError{2, "Error making request: the consent service is unreachable"});
        });
        return;
    }
    D().Post(behaviour.delayMilliseconds, [cb = std::move(onUpdated), required, decided] {
        {
            // The state is written before the callback so that it can query the new status at
            // once, and the inner scope frees the lock that those queries take. A region that
            // needs no form gives NotRequired even with a stored decision; one that does gives
            // Obtained or Required, and the form stays available in both cases.
            std::lock_guard<std::mutex> guard(S().lock);
            S().formAvailable = required;
            S().status = !required ? ConsentStatus::NotRequired
                         : decided ? ConsentStatus::Obtained
                                   : ConsentStatus::Required;
        }
        cb(std::nullopt);
    });
}

bool ConsentService::IsConsentFormAvailable() {
    std::lock_guard<std::mutex> guard(S().lock);
    return S().formAvailable;
}

ConsentService::ConsentStatus ConsentService::GetConsentStatus() {
    std::lock_guard<std::mutex> guard(S().lock);
    return S().status;
}

// Availability is sampled at the call and not at delivery, so the update must have answered first.
// Loading before that yields error 1 even if the update completes during the delay.
void ConsentService::LoadConsentForm(LoadCallback onLoaded) {
    Behaviour behaviour;
    bool available = false;
    {
        std::lock_guard<std::mutex> guard(S().lock);
        behaviour = S().behaviour;
        available = S().formAvailable;
    }
    if (behaviour.load == Reply::Never || !onLoaded) return;
    if (behaviour.load == Reply::Error || !available) {
        D().Post(behaviour.delayMilliseconds, [cb = std::move(onLoaded)] {
            cb(nullptr, FormError{1, "No available form can be built."});
        });
        return;
    }
    D().Post(behaviour.delayMilliseconds,
             [cb = std::move(onLoaded)] { cb(std::make_shared<ConsentForm>(), std::nullopt); });
}

// Records the form as showing before anything is built or called, so a handler that answers
// immediately finds it open. A second Show before an answer replaces the stored callback and keeps
// the existing dialog.
void ConsentService::ConsentForm::Show(ErrorCallback onDismissed) {
    std::function<void()> shown;
    bool desktop = false;
    {
        std::lock_guard<std::mutex> guard(S().lock);
        S().formShowing = true;
        S().onDismissed = std::move(onDismissed);
        shown = S().formShownHandler;
        desktop = S().desktopDialog;
    }
    if (desktop && !S().dialog) S().dialog = BuildDesktopForm();
    // Called last and outside the lock, so the handler may call AnswerForm directly and have the
    // new dialog removed.
    if (shown) shown();
}

bool ConsentService::IsFormShowing() {
    std::lock_guard<std::mutex> guard(S().lock);
    return S().formShowing;
}

void ConsentService::AnswerForm(bool allowPersonalized) {
    ErrorCallback cb;
    int delay = 0;
    {
        std::lock_guard<std::mutex> guard(S().lock);
        // Only the first answer to a shown form counts; a second click finds the flag cleared and
        // changes nothing.
        if (!S().formShowing) return;
        S().formShowing = false;
        S().status = ConsentStatus::Obtained;
        cb = std::move(S().onDismissed);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        S().onDismissed = nullptr;
        delay = S().behaviour.delayMilliseconds;
    }
    if (engine::GameObject* dialog = S().dialog.get()) engine::Destroy(dialog);
    S().dialog.reset();
    // The decision is stored before the dismissal is posted, so the callback runs after the choice
    // was handed over.
    NativeSdk::SetConsentDecision(true, allowPersonalized);
    if (cb) D().Post(delay, [cb = std::move(cb)] { cb(std::nullopt); });
}

void ConsentService::SetFormShownHandler(std::function<void()> handler) {
    std::lock_guard<std::mutex> guard(S().lock);
    S().formShownHandler = std::move(handler);
}

void ConsentService::SetBehaviour(const Behaviour& behaviour) {
    std::lock_guard<std::mutex> guard(S().lock);
    S().behaviour = behaviour;
}

// Only posted callbacks are counted. A form still waiting for the player does not hold this up.
bool ConsentService::WaitForAnswers(double maxSeconds) {
    return D().WaitUntilDelivered(maxSeconds);
}

// Status, behaviour and any showing form are kept, and later requests can post again.
void ConsentService::Shutdown() {
    D().Stop();
}

}  // namespace platform
