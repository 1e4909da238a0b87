/*
 * Plays one rewarded video at a time over several networks and returns the outcome to the caller
 * through a queue. Show records the callbacks under lock_ and starts the first ready network; that
 * network's reports move the callbacks into the queue, and OnUpdate runs them on its own thread. A
 * report counts only while a show runs and only from the network being shown. OnUpdate must be
 * called regularly, as it also ends a show that runs past showTimeLimit.
 */
#include "sdk/Scripts/KestrovaRewardedWrapper.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/Debug.h"
#include "engine/Time.h"
#include "sdk/Scripts/Networks/NetworksFactory.h"

namespace Kestrova {

KestrovaRewardedWrapper::KestrovaRewardedWrapper(const std::vector<AdNetwork>& queue, NetworkAction onLoaded)
    : networksQueue(queue) {
    for (AdNetwork network : queue) {
        if (Find(network)) continue;
        NetworkSingleton* wrapper = NetworksFactory::GetWrapperFor(network);
        std::weak_ptr<bool> alive = alive_;
        wrapper->GetRewarded()->OnInitRewarded(
            [this, network, alive] {
                // The weak pointer is tested before the wrapper is touched, as the lambda may
                // outlive it.
                if (auto a = alive.lock(); a && *a) OnNetworkComplete(network);
            },
            [this, network, alive] {
                if (auto a = alive.lock(); a && *a) OnNetworkClose(network);
            },
            onLoaded);
        networkWrappers.emplace_back(network, wrapper);
    }
}

INetworkRewarded* KestrovaRewardedWrapper::Find(AdNetwork network) {
    for (auto& [n, wrapper] : networkWrappers) {
        if (n == network) return wrapper->GetRewarded();
    }
    return nullptr;
}

bool KestrovaRewardedWrapper::IsLoaded() {
    for (auto& [network, wrapper] : networkWrappers) {
        if (wrapper->GetRewarded()->IsRewardedReady()) return true;
    }
    return false;
}

bool KestrovaRewardedWrapper::IsShowing() const {
    std::lock_guard<std::mutex> guard(lock_);
    return isShowing;
}

void KestrovaRewardedWrapper::Load() {
    for (auto& [network, wrapper] : networkWrappers) wrapper->GetRewarded()->OnBeginLoadRewarded();
}

bool KestrovaRewardedWrapper::Show(NetworkAction onComplete, NetworkAction onClose) {
    if (IsShowing()) {
        engine::Debug::Log("Already showing!");
        return false;
    }
    for (AdNetwork network : networksQueue) {
        INetworkRewarded* n = Find(network);
        if (!n || !n->IsRewardedReady()) continue;
        {
            std::lock_guard<std::mutex> guard(lock_);
            // Recorded before the network is started, since a report that came during ShowRewarded
            // would otherwise find no show and be ignored. The lock is released before that call
            // because lock_ is not recursive and a report takes it.
            current_ = CurrentShow{network, std::move(onComplete), std::move(onClose), false};
            isShowing = true;
            busy_.store(true, std::memory_order_release);
            lastTimeVideoStarted = engine::Time::unscaledTime();
        }
        n->ShowRewarded();
        return true;
    }
    return false;
}

void KestrovaRewardedWrapper::TryEnqueueCallback(NetworkAction action) {
    if (!action) return;
    callbacks.push_back(std::move(action));
    busy_.store(true, std::memory_order_release);
}

void KestrovaRewardedWrapper::EndShow() {
    isShowing = false;
    current_ = {};
}

void KestrovaRewardedWrapper::OnNetworkComplete(AdNetwork from) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!isShowing || current_.network != from || current_.completed) return;
    current_.completed = true;
    TryEnqueueCallback(std::exchange(current_.onComplete, nullptr));
}

void KestrovaRewardedWrapper::OnNetworkClose(AdNetwork from) {
    std::lock_guard<std::mutex> guard(lock_);
    if (!isShowing || current_.network != from) return;
    // Closing ends the show, so a reward reported after it, with no new show running, is dropped.
    TryEnqueueCallback(std::exchange(current_.onClose, nullptr));
    EndShow();
}

void KestrovaRewardedWrapper::OnUpdate(double unscaledNow) {
    if (!busy_.load(std::memory_order_acquire)) return;
    std::unique_lock<std::mutex> guard(lock_);
    // With the 120 s limit, a show started at 10 s is still running at 130 s and is closed in the
    // first frame past that. A reward already queued stays ahead of the close.
    if (isShowing && unscaledNow - lastTimeVideoStarted > showTimeLimit) {
        engine::Debug::LogWarning("The rewarded video never reported its end; it counts as closed");
        TryEnqueueCallback(std::exchange(current_.onClose, nullptr));
        EndShow();
    }
    // Most frames have nothing to run: no queue is built for them.
    if (callbacks.empty()) {
        // Stays true during a show, so the time limit is still checked in frames with no
        // callbacks.
        busy_.store(isShowing, std::memory_order_relaxed);
        return;
    }
    std::deque<NetworkAction> due;
    due.swap(callbacks);
    busy_.store(isShowing, std::memory_order_relaxed);
    guard.unlock();
    // Callbacks run outside the lock: they may start the next show.
    for (NetworkAction& callback : due) {
        // Caught one by one, so a failing callback does not cost the others their turn.
        try {
            if (callback) callback();
        } catch (const std::exception& e) {
            engine::Debug::LogError(std::string("A rewarded-video callback failed: ") + e.what());
        } catch (...) {
            engine::Debug::LogError("A rewarded-video callback failed");
        }
    }
}

}  // namespace Kestrova
