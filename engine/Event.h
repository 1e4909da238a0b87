#pragma once

#include <algorithm>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Object.h"

namespace engine {

class Component;

namespace detail {
// Logs a handler that threw; a component's handler also disables that component.
void ReportHandlerFailure(Component* target, const std::exception_ptr& error);
}  // namespace detail

// One handler of an event, held: destroying or resetting it removes the handler from its event (nothing
// happens when the event is gone already). Keep it as a member of the handler's owner, and the handler
// ends with its owner.
class Subscription {
  public:
    Subscription() = default;
    Subscription(std::weak_ptr<const detail::Life> event, std::function<void()> remove)
        : event_(std::move(event)), remove_(std::move(remove)) {}
    ~Subscription() { Reset(); }
    Subscription(Subscription&& other) noexcept
        : event_(std::move(other.event_)), remove_(std::exchange(other.remove_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            event_ = std::move(other.event_);
            remove_ = std::exchange(other.remove_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // Removes the handler now.
    void Reset() {
        if (remove_ && !event_.expired()) remove_();
        remove_ = nullptr;
        event_.reset();
    }
    [[nodiscard]] bool active() const { return remove_ != nullptr && !event_.expired(); }

  private:
    std::weak_ptr<const detail::Life> event_;
    std::function<void()> remove_;
};

// A multicast delegate. Handlers run in the order they were added; a raise calls the handlers as they
// were when it began, so handlers added or removed during a raise change only later raises.
// A handler is added and removed either as an (object, member function) pair or by the token Add returns.
// A member handler of a scene object that has been destroyed (even earlier in the same raise) is skipped,
// and its entry is dropped at the next raise or add.
// A handler that throws is logged and the raise goes on; a component whose handler threw is disabled.
template <typename... Args>
class Event {
  public:
    using Token = std::size_t;

    Event() = default;
    // A copy has the handlers of the original but is an event of its own.
    Event(const Event& other) : handlers_(other.handlers_), nextToken_(other.nextToken_) {}
    Event& operator=(const Event& other) {
        handlers_ = other.handlers_;
        nextToken_ = other.nextToken_;
        return *this;
    }
    ~Event() = default;

    // Adds a callable; returns a token that removes exactly this handler.
    template <typename F>
    Token Add(F&& f) {
        const Token token = nextToken_++;
        DropDead();
        Mutable().push_back(Entry{token, nullptr, MemberKey{},
                                  std::function<void(Args...)>(std::forward<F>(f)), nullptr, nullptr});
        return token;
    }

    // Adds obj->method; the same pair removes it again.
    template <typename T>
    Token Add(T* obj, void (T::*method)(Args...)) {
        const Token token = nextToken_++;
        std::shared_ptr<const detail::Life> life;
        Component* component = nullptr;
        if constexpr (std::is_base_of_v<Object, T>) {
            if (obj) life = obj->lifeToken();
        }
        if constexpr (std::is_base_of_v<Component, T>) component = obj;
        DropDead();
        Mutable().push_back(Entry{token, obj, KeyOf(method),
                                  [obj, method](Args... args) { (obj->*method)(args...); }, std::move(life),
                                  component});
        return token;
    }

    // Adds a handler held by the returned object, which removes it when destroyed or reset.
    template <typename F>
    [[nodiscard]] Subscription Connect(F&& f) {
        return Held(Add(std::forward<F>(f)));
    }
    template <typename T>
    [[nodiscard]] Subscription Connect(T* obj, void (T::*method)(Args...)) {
        return Held(Add(obj, method));
    }

    // Removes the handler with this token; false when it is not there.
    bool Remove(Token token) {
        auto& list = Mutable();
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->token == token) {
                list.erase(it);
                return true;
            }
        }
        return false;
    }

    // Removes the last added obj->method handler (one per call, like a delegate's -=).
    template <typename T>
    bool Remove(T* obj, void (T::*method)(Args...)) {
        auto& list = Mutable();
        const MemberKey key = KeyOf(method);
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if (it->target == obj && it->member == key) {
                list.erase(std::next(it).base());
                return true;
            }
        }
        return false;
    }

    // Removes every handler bound to obj.
    void RemoveAll(const void* obj) {
        std::erase_if(Mutable(), [obj](const Entry& e) { return e.target == obj; });
    }

    void Clear() { handlers_ = std::make_shared<std::vector<Entry>>(); }

    // Calls every handler present when the raise began. With no handlers it does nothing.
    void Invoke(Args... args) const {
        if (!handlers_ || handlers_->empty()) return;
        const std::shared_ptr<const std::vector<Entry>> snapshot = handlers_;
        bool sawDead = false;
        for (const Entry& e : *snapshot) {
            if (e.life && !e.life->alive) {
                sawDead = true;
                continue;
            }
            try {
                e.fn(args...);
            } catch (...) {
                detail::ReportHandlerFailure(e.life && e.life->alive ? e.component : nullptr,
                                             std::current_exception());
            }
        }
        if (sawDead) DropDead();
    }
    void operator()(Args... args) const { Invoke(args...); }

    [[nodiscard]] std::size_t Count() const { return handlers_ ? handlers_->size() : 0; }
    [[nodiscard]] bool Empty() const { return Count() == 0; }

    template <typename T>
    [[nodiscard]] bool Contains(T* obj, void (T::*method)(Args...)) const {
        if (!handlers_) return false;
        const MemberKey key = KeyOf(method);
        for (const Entry& e : *handlers_) {
            if (e.target == obj && e.member == key) return true;
        }
        return false;
    }

  private:
    struct MemberKey {
        unsigned char bytes[2 * sizeof(void*)] = {};
        bool operator==(const MemberKey& o) const {
            for (std::size_t i = 0; i < sizeof(bytes); ++i)
                if (bytes[i] != o.bytes[i]) return false;
            return true;
        }
    };
    struct Entry {
        Token token;
        const void* target;
        MemberKey member;
        std::function<void(Args...)> fn;
        std::shared_ptr<const detail::Life> life;  // the target's, when it is a scene object
        Component* component;                      // the target, when it is a component
    };

    template <typename M>
    static MemberKey KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(MemberKey::bytes));
        MemberKey key;
        const auto* raw = reinterpret_cast<const unsigned char*>(&method);
        for (std::size_t i = 0; i < sizeof(M); ++i) key.bytes[i] = raw[i];
        return key;
    }

    Subscription Held(Token token) {
        if (!life_) life_ = std::make_shared<detail::Life>();
        return Subscription(life_, [this, token] { Remove(token); });
    }

    // Forgets the handlers of destroyed scene objects (a raise already skips them).
    void DropDead() const {
        if (!handlers_) return;
        const auto dead = [](const Entry& e) { return e.life && !e.life->alive; };
        if (std::none_of(handlers_->begin(), handlers_->end(), dead)) return;
        std::erase_if(Mutable(), dead);
    }

    // Copy on write: a raise in progress keeps its own snapshot alive.
    std::vector<Entry>& Mutable() const {
        if (!handlers_) {
            handlers_ = std::make_shared<std::vector<Entry>>();
        } else if (handlers_.use_count() > 1) {
            handlers_ = std::make_shared<std::vector<Entry>>(*handlers_);
        }
        return *handlers_;
    }

    mutable std::shared_ptr<std::vector<Entry>> handlers_;
    Token nextToken_ = 1;
    std::shared_ptr<detail::Life> life_;  // watched by the subscriptions, so they outlive the event safely
};

}  // namespace engine
