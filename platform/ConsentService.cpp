#include "platform/ConsentService.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/NativeSdk.h"

namespace platform {

namespace {

// Delivers callbacks from threads of its own after the configured delay.
class Deliverer {
public:
    ~Deliverer() { Stop(); }

    void Post(int delayMs, std::function<void()> fn) {
        std::lock_guard<std::mutex> guard(lock_);
        if (stopping_) return;
        threads_.emplace_back([this, delayMs, fn = std::move(fn)] {
            {
                std::unique_lock<std::mutex> wait(lock_);
                if (cv_.wait_for(wait, std::chrono::milliseconds(delayMs), [this] { return stopping_; })) return;
            }
            fn();
        });
    }

    void Stop() {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> guard(lock_);
            stopping_ = true;
            threads.swap(threads_);
        }
        cv_.notify_all();
        for (auto& t : threads) {
            if (t.joinable()) t.join();
        }
        std::lock_guard<std::mutex> guard(lock_);
        stopping_ = false;
    }

private:
    std::mutex lock_;
    std::condition_variable cv_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

struct State {
    std::mutex lock;
    ConsentService::Behaviour behaviour;
    ConsentService::ConsentStatus status = ConsentService::ConsentStatus::Unknown;
    bool formAvailable = false;
    bool formShowing = false;
    ConsentService::ErrorCallback onDismissed;
    std::function<void()> formShownHandler;
};

State& S() {
    static State state;
    return state;
}

Deliverer& D() {
    static Deliverer deliverer;
    return deliverer;
}

}  // namespace

void ConsentService::RequestConsentInfoUpdate(bool /*tagForUnderAgeOfConsent*/, ErrorCallback onUpdated) {
    State& s = S();
    // The region is read now, on the caller's thread; only the answer comes from the service's thread.
    const bool required = NativeSdk::IsEeaCountry(NativeSdk::RegionCountry());
    bool decided = false;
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
    if (behaviour.update == Reply::Never || !onUpdated) return;
    if (behaviour.update == Reply::Error) {
        D().Post(behaviour.delayMilliseconds, [cb = std::move(onUpdated)] {
            cb(FormError{2, "Error making request: the consent service is unreachable"});
        });
        return;
    }
    D().Post(behaviour.delayMilliseconds, [cb = std::move(onUpdated), required, decided] {
        {
            std::lock_guard<std::mutex> guard(S().lock);
            S().formAvailable = required;
            S().status = !required ? ConsentStatus::NotRequired : decided ? ConsentStatus::Obtained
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
        D().Post(behaviour.delayMilliseconds,
                 [cb = std::move(onLoaded)] { cb(nullptr, FormError{1, "No available form can be built."}); });
        return;
    }
    D().Post(behaviour.delayMilliseconds,
             [cb = std::move(onLoaded)] { cb(std::make_shared<ConsentForm>(), std::nullopt); });
}

void ConsentService::ConsentForm::Show(ErrorCallback onDismissed) {
    std::function<void()> shown;
    {
        std::lock_guard<std::mutex> guard(S().lock);
        S().formShowing = true;
        S().onDismissed = std::move(onDismissed);
        shown = S().formShownHandler;
    }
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
        if (!S().formShowing) return;
        S().formShowing = false;
        S().status = ConsentStatus::Obtained;
        cb = std::move(S().onDismissed);
        S().onDismissed = nullptr;
        delay = S().behaviour.delayMilliseconds;
    }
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

void ConsentService::Shutdown() { D().Stop(); }

}  // namespace platform
