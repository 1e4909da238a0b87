#pragma once

// What the gameplay test suite and its views share (developer builds only): the row pool, the registered
// buttons and the log collector.
#if defined(TAPCAST_DEVELOPER_BUILD)

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Math.h"

namespace FastPool {

class IPoolable {
  public:
    virtual ~IPoolable() = default;
    IPoolable* NextInactiveObject = nullptr;
    virtual void ResetStateObject() = 0;
};

// A pool with an intrusive free list: pop and push take constant time and allocate nothing while a free
// object is there. It owns nothing; the generator's objects live as long as their owner keeps them.
template <typename T>
class PoolManager {
  public:
    PoolManager(int countObjects, std::function<T*()> objectGenerator)
        : objectGenerator_(std::move(objectGenerator)), countObjects_(countObjects < 1 ? 1 : countObjects) {
        for (int i = 0; i < countObjects_; ++i) poolObjects.push_back(objectGenerator_());
        for (std::size_t i = 0; i + 1 < poolObjects.size(); ++i)
            poolObjects[i]->NextInactiveObject = poolObjects[i + 1];
        firstInactiveObject = poolObjects.front();
    }
    T* Pop() {
        if (firstInactiveObject == nullptr) {
            T* made = objectGenerator_();
            poolObjects.push_back(made);
            ++countObjects_;
            return made;
        }
        T* head = firstInactiveObject;
        firstInactiveObject = static_cast<T*>(head->NextInactiveObject);
        head->NextInactiveObject = nullptr;
        return head;
    }
    void Push(T* obj) {
        obj->ResetStateObject();
        obj->NextInactiveObject = firstInactiveObject;
        firstInactiveObject = obj;
    }
    int countObjects() const { return countObjects_; }

  private:
    std::function<T*()> objectGenerator_;
    std::vector<T*> poolObjects;
    int countObjects_ = 0;
    T* firstInactiveObject = nullptr;
};

}  // namespace FastPool

namespace Kestrova::TestingGameplay {

struct ButtonInfo {
    std::string TabName;
    std::string TitleText;
    std::function<void()> ButtonCallback;
};

struct TabButtonInfo {
    std::string Name;
    std::vector<ButtonInfo> TestButtonsByTab;
};

namespace Tools {

// Levels as the engine's log reports them to developers.
enum class LogLevel { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

struct LogMessage {
    std::string Message;
    std::string StackTrace;
    LogLevel Type = LogLevel::Log;
};

// Collects the main thread's log lines, the newest kMaxMessages of them: a long session cannot fill the
// memory.
class GameplayTestSuiteConsole {
  public:
    static constexpr std::size_t kMaxMessages = 1000;
    engine::Event<const LogMessage&> OnNewLogReceived;

    GameplayTestSuiteConsole();
    ~GameplayTestSuiteConsole() { Dispose(); }
    GameplayTestSuiteConsole(const GameplayTestSuiteConsole&) = delete;
    GameplayTestSuiteConsole& operator=(const GameplayTestSuiteConsole&) = delete;

    void Dispose();
    void OnHandlerLog(const std::string& message, const std::string& stackTrace, LogLevel type);
    const std::deque<LogMessage>& LogMessages() const { return messages_; }
    void ClearLogs() { messages_.clear(); }
    // Puts on the clipboard, and returns, message + " " + stack trace of every line, in order.
    std::string CopyLogsToClipboard() const;

  private:
    std::deque<LogMessage> messages_;
    int handler_ = 0;
    bool subscribed_ = false;
};

// A shake: the acceleration far enough from its low-passed value.
class ShakeDetector {
  public:
    engine::Event<> OnShaked;
    float accelerometerUpdateInterval = 1.0f / 60.0f;
    float lowPassKernelWidthInSeconds = 1.0f;
    float shakeDetectionThreshold = 2.0f;
    // Where the acceleration comes from; the desktop has no accelerometer, so it reads still.
    std::function<engine::Vector3()> acceleration = [] { return engine::Vector3{}; };

    void Init();
    void Refresh();

  private:
    float lowPassFilterFactor = 0.0f;
    engine::Vector3 lowPassValue{};
};

}  // namespace Tools

}  // namespace Kestrova::TestingGameplay

#endif
