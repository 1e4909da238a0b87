#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "platform/AnalyticsClientStandIn.h"
#include "platform/SocialClient.h"
#include "sdk/Analytics/AnalyticsManager.h"

// Sending one game event through the analytics manager to every back end must stay under 20 µs on the main
// thread: the vendors' files are written by their own thread and the own service sends from its timer.
namespace {

Kestrova::Analytics::AnalyticsManager* Manager() {
    static Kestrova::Analytics::AnalyticsManager* manager = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "tapcast-bench-XXXXXX").string();
        if (mkdtemp(folder.data()) == nullptr) std::abort();
        engine::Application::SetPersistentDataPath(folder);
        // The log still records every line; only the terminal echo is kept to errors, as the other benchmarks
        // do.
        engine::Debug::SetEchoLevel(engine::LogType::Error);
        platform::SocialClient::SetReadyAfter(0.0);
        auto* m =
            engine::GameObject::Create("Analytics")->AddComponent<Kestrova::Analytics::AnalyticsManager>();
        m->SetValues(true);
        return m;
    }();
    return manager;
}

void BM_GameEventToEveryBackEnd(benchmark::State& state) {
    Kestrova::Analytics::AnalyticsManager* manager = Manager();
    const std::vector<Kestrova::AnalyticsNetwork> every = {
        Kestrova::AnalyticsNetwork::Kestrova,  Kestrova::AnalyticsNetwork::Amplitude,
        Kestrova::AnalyticsNetwork::Vellitune, Kestrova::AnalyticsNetwork::Adjust,
        Kestrova::AnalyticsNetwork::Facebook,  Kestrova::AnalyticsNetwork::Firebase};
    int level = 0;
    for (auto _ : state) {
        Kestrova::AnalyticsDictionary dict = Kestrova::AnalyticsDictionary::object();
        dict["level"] = ++level;
        dict["place"] = "TimeMachine";
        dict["price"] = 12.5;
        manager->SendEvent("level_up", &dict, every, false);
    }
    platform::AnalyticsClientStandIn::Flush();
}
BENCHMARK(BM_GameEventToEveryBackEnd)->Unit(benchmark::kMicrosecond);

// The same event to one network at a time, to see which back end costs what.
void BM_GameEventToOneBackEnd(benchmark::State& state) {
    Kestrova::Analytics::AnalyticsManager* manager = Manager();
    const std::vector<Kestrova::AnalyticsNetwork> one = {
        static_cast<Kestrova::AnalyticsNetwork>(state.range(0))};
    int level = 0;
    for (auto _ : state) {
        Kestrova::AnalyticsDictionary dict = Kestrova::AnalyticsDictionary::object();
        dict["level"] = ++level;
        dict["place"] = "TimeMachine";
        dict["price"] = 12.5;
        manager->SendEvent("level_up", &dict, one, false);
    }
    platform::AnalyticsClientStandIn::Flush();
}
BENCHMARK(BM_GameEventToOneBackEnd)
    ->Arg(0)
    ->Arg(2)
    ->Arg(5)
    ->Arg(8)
    ->Arg(10)
    ->Arg(11)
    ->Arg(7)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
