#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
// and its entry is dropped later (by a raise, or by an add once the list has grown).
// A handler that throws is logged and the raise goes on; a component whose handler threw is disabled.
//
// The list is one vector changed in place. A removal only marks its entry, and marked entries are swept
// out when no raise is under way, so a raise never copies the list and a removal never shifts it. A raise
// walks the entries by index up to the length the list had when it began: entries added meanwhile lie
// beyond it. The event itself may be cleared, reassigned or destroyed by one of its handlers: the list the
// raise walks is then handed to the raise, which frees it when it ends.
template <typename... Args>
class Event {
  public:
    using Token = std::size_t;

    Event() = default;
    // A copy has the handlers of the original but is an event of its own.
    Event(const Event& other) : list_(CopyOf(other.list_)), nextToken_(other.nextToken_) {}
    Event& operator=(const Event& other) {
        if (this != &other) {
            List* copy = CopyOf(other.list_);
            Release();
            list_ = copy;
            nextToken_ = other.nextToken_;
        }
        return *this;
    }
    ~Event() { Release(); }

    // Adds a callable; returns a token that removes exactly this handler.
    template <typename F>
    Token Add(F&& f) {
        using Fn = std::function<void(Args...)>;
        Entry e;
        e.call = &CallCallable;
        e.callable = std::make_unique<Fn>(std::forward<F>(f));
        return Append(std::move(e));
    }

    // Adds obj->method; the same pair removes it again.
    template <typename T>
    Token Add(T* obj, void (T::*method)(Args...)) {
        Entry e;
        e.call = &CallMember<T>;
        e.target = obj;
        e.member = KeyOf(method);
        if constexpr (std::is_base_of_v<Object, T>) {
            if (obj) e.life = obj->lifeToken();
        }
        if constexpr (std::is_base_of_v<Component, T>) e.component = obj;
        return Append(std::move(e));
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
        if (!list_) return false;
        // Tokens rise in the order of addition and sweeping keeps that order, so the list is sorted by them.
        auto& entries = list_->entries;
        const auto it = std::lower_bound(entries.begin(), entries.end(), token,
                                         [](const Entry& e, Token t) { return e.token < t; });
        if (it == entries.end() || it->token != token || it->removed != 0) return false;
        Mark(*it);
        return true;
    }

    // Removes the last added obj->method handler (one per call, like a delegate's -=).
    template <typename T>
    bool Remove(T* obj, void (T::*method)(Args...)) {
        if (!list_) return false;
        const void* target = obj;
        const MemberKey key = KeyOf(method);
        auto& entries = list_->entries;
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (it->target == target && it->removed == 0 && it->member == key) {
                Mark(*it);
                return true;
            }
        }
        return false;
    }

    // Removes every handler bound to obj.
    void RemoveAll(const void* obj) {
        if (!list_) return;
        for (Entry& e : list_->entries) {
            if (e.target == obj && e.removed == 0) Mark(e);
        }
        SweepIfIdle();
    }

    void Clear() {
        Release();
        list_ = new List;
    }

    // Calls every handler present when the raise began. With no handlers it does nothing.
    void Invoke(Args... args) const {
        List* const list = list_;
        if (!list || list->entries.empty()) return;
        const std::size_t length = list->entries.size();
        const std::uint64_t began = list->mark;
        ++list->raising;
        bool sawDead = false;
        for (std::size_t i = 0; i < length; ++i) {
            const Entry& e = list->entries[i];
            // Removed before this raise began: gone. Removed during it: still called, like the rest.
            if (e.removed != 0 && e.removed <= began) continue;
            if (e.life && !e.life->alive) {
                sawDead = true;
                continue;
            }
            try {
                e.call(e, args...);
            } catch (...) {
                // The handler may have added entries and moved the list: read the entry again.
                const Entry& thrown = list->entries[i];
                detail::ReportHandlerFailure(thrown.life && thrown.life->alive ? thrown.component : nullptr,
                                             std::current_exception());
            }
        }
        if (--list->raising != 0) {
            if (sawDead) list->deadSeen = true;
            return;
        }
        if (list->orphaned) {
            delete list;
            return;
        }
        if (sawDead || list->deadSeen || list->removedCount != 0) Sweep(*list);
    }
    void operator()(Args... args) const { Invoke(args...); }

    // The handlers a raise would call now.
    [[nodiscard]] std::size_t Count() const {
        if (!list_) return 0;
        std::size_t n = 0;
        for (const Entry& e : list_->entries) {
            if (e.removed == 0 && !(e.life && !e.life->alive)) ++n;
        }
        return n;
    }
    [[nodiscard]] bool Empty() const { return Count() == 0; }

    template <typename T>
    [[nodiscard]] bool Contains(T* obj, void (T::*method)(Args...)) const {
        if (!list_) return false;
        const void* target = obj;
        const MemberKey key = KeyOf(method);
        for (const Entry& e : list_->entries) {
            if (e.target == target && e.removed == 0 && e.member == key) return true;
        }
        return false;
    }

  private:
    struct MemberKey {
        unsigned char bytes[2 * sizeof(void*)] = {};
        bool operator==(const MemberKey& o) const { return std::memcmp(bytes, o.bytes, sizeof(bytes)) == 0; }
    };
    struct Entry;
    using Call = void (*)(const Entry&, Args&...);
    struct Entry {
        Call call = nullptr;
        const void* target = nullptr;  // the object of a member handler
        std::uint64_t removed = 0;     // the list's mark when removed; 0 while present
        MemberKey member;
        std::unique_ptr<std::function<void(Args...)>> callable;  // for a callable handler
        std::shared_ptr<const detail::Life> life;                // the target's, when it is a scene object
        Component* component = nullptr;                          // the target, when it is a component
        Token token = 0;

        [[nodiscard]] Entry Clone() const {
            Entry c;
            c.call = call;
            c.target = target;
            c.member = member;
            if (callable) c.callable = std::make_unique<std::function<void(Args...)>>(*callable);
            c.life = life;
            c.component = component;
            c.token = token;
            return c;
        }
    };
    struct List {
        std::vector<Entry> entries;
        std::uint64_t mark = 0;        // counts removals; a raise compares it with its start
        std::size_t removedCount = 0;  // marked entries not yet swept
        std::size_t sweptLength = 0;   // the length after the last sweep, for an add's check for the dead
        int raising = 0;               // raises under way on this list
        bool deadSeen = false;         // a nested raise skipped a dead target
        bool orphaned = false;         // the event let go of the list during a raise
    };

    // The handler's fields are read into locals before the call: a handler may add to the list and so
    // move the entry it was called from.
    static void CallCallable(const Entry& e, Args&... args) {
        std::function<void(Args...)>* fn = e.callable.get();
        (*fn)(args...);
    }
    template <typename T>
    static void CallMember(const Entry& e, Args&... args) {
        using Method = void (T::*)(Args...);
        Method method;
        std::memcpy(&method, e.member.bytes, sizeof(Method));
        T* obj = const_cast<T*>(static_cast<const T*>(e.target));
        (obj->*method)(args...);
    }

    template <typename M>
    static MemberKey KeyOf(M method) {
        static_assert(sizeof(M) <= sizeof(MemberKey::bytes));
        MemberKey key;
        std::memcpy(key.bytes, &method, sizeof(M));
        return key;
    }

    // The handlers of another event, for a copy.
    static List* CopyOf(const List* from) {
        if (!from) return nullptr;
        auto* list = new List;
        for (const Entry& e : from->entries) {
            if (e.removed == 0) list->entries.push_back(e.Clone());
        }
        list->sweptLength = list->entries.size();
        return list;
    }

    Token Append(Entry&& e) {
        const Token token = nextToken_++;
        e.token = token;
        if (!list_) list_ = new List;
        List& list = *list_;
        // Sweeping on every add would walk the whole list each time; doing it once the list has doubled
        // since the last sweep keeps the dead few and an add cheap.
        if (list.raising == 0 && (list.removedCount * 2 > list.entries.size() ||
                                  list.entries.size() >= 2 * list.sweptLength + 8)) {
            Sweep(list);
        }
        list.entries.push_back(std::move(e));
        return token;
    }

    void Mark(Entry& e) {
        e.removed = ++list_->mark;
        ++list_->removedCount;
    }

    void SweepIfIdle() {
        if (list_ && list_->raising == 0 && list_->removedCount != 0) Sweep(*list_);
    }

    // Drops the removed entries and those of destroyed scene objects, keeping the order.
    static void Sweep(List& list) {
        std::erase_if(list.entries,
                      [](const Entry& e) { return e.removed != 0 || (e.life && !e.life->alive); });
        list.removedCount = 0;
        list.deadSeen = false;
        list.sweptLength = list.entries.size();
    }

    // Lets go of the list; a raise walking it keeps it until it ends.
    void Release() {
        if (!list_) return;
        if (list_->raising != 0) {
            list_->orphaned = true;
        } else {
            delete list_;
        }
        list_ = nullptr;
    }

    Subscription Held(Token token) {
        if (!life_) life_ = std::make_shared<detail::Life>();
        return Subscription(life_, [this, token] { Remove(token); });
    }

    List* list_ = nullptr;
    Token nextToken_ = 1;
    std::shared_ptr<detail::Life> life_;  // watched by the subscriptions, so they outlive the event safely
};

}  // namespace engine
