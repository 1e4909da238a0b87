/*
 * Times an engine::Event<int> as it calls 50 or 2,000 handlers, and as it drops one handler and
 * takes it back, with a vector of std::function as the yardstick. Each benchmark builds its
 * handlers before the timed loop, so registration costs nothing there except where removing and
 * adding is the thing measured. The argument changes on each call, and the handlers' sums go
 * through DoNotOptimize so that their work is kept.
 */
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "engine/Event.h"

// Raising an engine event should cost at most about three times a plain loop over std::functions.
namespace {

constexpr int kHandlers = 50;

void BM_EventInvoke(benchmark::State& state) {
    engine::Event<int> event;
    long long sum = 0;
    // The same lambda fills the vector in BM_FunctionVector, so the two timings differ by how the
    // handlers are held and called, not by what they do.
    for (int i = 0; i < kHandlers; ++i) event.Add([&sum, i](int v) { sum += v + i; });
    int arg = 0;
    for (auto _ : state) {
        event.Invoke(++arg);
        benchmark::DoNotOptimize(sum);
    }
    // Items are handler calls, not invocations: 10 iterations count as 500, which makes the runs
    // with 50 and with 2,000 handlers comparable per call.
    state.SetItemsProcessed(state.iterations() * kHandlers);
}
BENCHMARK(BM_EventInvoke);

struct Listener {
    long long sum = 0;
    void OnValue(int v) { sum += v; }
};

void BM_EventInvokeMembers(benchmark::State& state) {
    engine::Event<int> event;
    // Sized in full before the first Add, because the event is given the address of each element
    // and a vector that grew would move them.
    std::vector<Listener> listeners(kHandlers);
    for (Listener& l : listeners) event.Add(&l, &Listener::OnValue);
    int arg = 0;
    for (auto _ : state) {
        event.Invoke(++arg);
        benchmark::DoNotOptimize(listeners.data());
    }
    state.SetItemsProcessed(state.iterations() * kHandlers);
}
BENCHMARK(BM_EventInvokeMembers);

// Texts following the language: a long list of member handlers, one switched off and on again at a time.
constexpr int kTexts = 2000;

void BM_EventSwitchTextsOnAndOff(benchmark::State& state) {
    engine::Event<int> event;
    std::vector<Listener> texts(kTexts);
    for (Listener& t : texts) event.Add(&t, &Listener::OnValue);
    std::size_t i = 0;
    for (auto _ : state) {
        Listener* t = &texts[i];
        // 7 and 2,000 share no factor, so the index goes 0, 7, ... 1995, 2 and meets all 2,000
        // listeners before it repeats, rather than always working at one end of the list.
        i = (i + 7) % texts.size();
        event.Remove(t, &Listener::OnValue);
        event.Add(t, &Listener::OnValue);
    }
    benchmark::DoNotOptimize(texts.data());
}
BENCHMARK(BM_EventSwitchTextsOnAndOff);

void BM_EventInvokeManyMembers(benchmark::State& state) {
    engine::Event<int> event;
    std::vector<Listener> texts(kTexts);
    for (Listener& t : texts) event.Add(&t, &Listener::OnValue);
    int arg = 0;
    for (auto _ : state) {
        event.Invoke(++arg);
        benchmark::DoNotOptimize(texts.data());
    }
    state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_EventInvokeManyMembers);

void BM_FunctionVector(benchmark::State& state) {
    std::vector<std::function<void(int)>> handlers;
    long long sum = 0;
    for (int i = 0; i < kHandlers; ++i) handlers.emplace_back([&sum, i](int v) { sum += v + i; });
    int arg = 0;
    for (auto _ : state) {
        ++arg;
        for (const auto& h : handlers) h(arg);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kHandlers);
}
BENCHMARK(BM_FunctionVector);

}  // namespace
