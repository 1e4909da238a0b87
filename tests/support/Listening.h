#pragma once

#include <utility>

namespace testsupport {

// A handler on an event (usually one of the game's static events) for as long as this lives. A test's handler
// writes into the test's locals; left on a static event it would write into them after the test has ended.
//
//   testsupport::Listening changed(DataWrapper::OnSoftCurrencyChangedEvent, [&] { ++changed; });
template <typename EventType>
class Listening {
  public:
    template <typename F>
    Listening(EventType& event, F&& handler) : event_(&event), token_(event.Add(std::forward<F>(handler))) {}
    ~Listening() { event_->Remove(token_); }
    Listening(const Listening&) = delete;
    Listening& operator=(const Listening&) = delete;

  private:
    EventType* event_;
    decltype(std::declval<EventType&>().Add([](auto&&...) {})) token_;
};

template <typename EventType, typename F>
Listening(EventType&, F&&) -> Listening<EventType>;

}  // namespace testsupport
