#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Debug.h"

namespace testsupport {

// Collects the log lines written while it lives. Its handler is removed when it goes, so a test never
// leaves behind a handler that writes into locals that are gone (the next test in the same program
// would crash on it).
//
//   testsupport::LogCapture log;
//   DoSomething();
//   EXPECT_TRUE(log.Has(engine::LogType::Error, "could not"));
class LogCapture {
  public:
    using Line = std::pair<engine::LogType, std::string>;
    // From which threads lines are taken: the main thread only, or every thread.
    enum class Threads { Main, Any };

    explicit LogCapture(Threads threads = Threads::Main);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Every line so far, in order.
    std::vector<Line> Lines() const;
    // The texts of the lines of one level, in order.
    std::vector<std::string> Texts(engine::LogType type) const;
    // The texts of every line, in order.
    std::vector<std::string> Texts() const;
    // Whether a line (of the level) holds the text.
    bool Has(engine::LogType type, std::string_view part) const;
    bool Has(std::string_view part) const;
    // How many lines hold the text; how many lines of the level there are.
    int Count(std::string_view part) const;
    int Count(engine::LogType type) const;
    bool Empty() const;
    void Clear();

  private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    int token_ = 0;
};

}  // namespace testsupport
