#include "platform/AnalyticsClientStandIn.h"

#include <condition_variable>
#include <deque>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/Application.h"
#include "engine/Crypto.h"

namespace platform {

namespace {

struct Line {
    std::string path;
    nlohmann::ordered_json record;
};

// One writer thread for every vendor: the frame only moves a record into the queue.
class Writer {
  public:
    ~Writer() {
        {
            std::lock_guard<std::mutex> guard(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void Push(Line line) {
        {
            std::lock_guard<std::mutex> guard(lock_);
            queue_.push_back(std::move(line));
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_one();
    }

    void Flush() {
        std::unique_lock<std::mutex> guard(lock_);
        idle_.wait(guard, [this] { return queue_.empty() && !writing_; });
    }

  private:
    void Run() {
        std::unique_lock<std::mutex> guard(lock_);
        for (;;) {
            wake_.wait(guard, [this] { return stop_ || !queue_.empty(); });
            if (queue_.empty() && stop_) return;
            std::deque<Line> batch;
            batch.swap(queue_);
            writing_ = true;
            guard.unlock();
            Write(batch);
            guard.lock();
            writing_ = false;
            idle_.notify_all();
        }
    }

    static void Write(const std::deque<Line>& batch) {
        std::map<std::string, std::string> byFile;
        for (const Line& line : batch) {
            byFile[line.path] +=
                line.record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        }
        for (const auto& [path, text] : byFile) {
            const auto slash = path.find_last_of('/');
            if (slash != std::string::npos) (void)engine::Files::CreateDirectories(path.substr(0, slash));
            std::ofstream out(path, std::ios::app | std::ios::binary);
            out << text;
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Line> queue_;
    std::thread thread_;
    bool stop_ = false;
    bool writing_ = false;
};

Writer& W() {
    static Writer writer;
    return writer;
}

std::map<std::string, std::unique_ptr<AnalyticsClientStandIn>>& Clients() {
    static std::map<std::string, std::unique_ptr<AnalyticsClientStandIn>> clients;
    return clients;
}

}  // namespace

AnalyticsClientStandIn& AnalyticsClientStandIn::Get(const std::string& vendor) {
    auto& slot = Clients()[vendor];
    if (!slot) slot.reset(new AnalyticsClientStandIn(vendor));
    return *slot;
}

std::string AnalyticsClientStandIn::LogPath() const {
    return engine::Files::Join(engine::Files::Join(engine::Application::persistentDataPath(), "analytics"),
                               vendor_ + ".jsonl");
}

void AnalyticsClientStandIn::Send(const std::string& call, nlohmann::ordered_json fields) {
    if (!enabled_) return;
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["call"] = call;
    if (fields.is_object()) {
        for (auto& [key, value] : fields.items()) record[key] = std::move(value);
    }
    W().Push(Line{LogPath(), std::move(record)});
}

std::string AnalyticsClientStandIn::DeviceId() {
    if (!deviceId_.empty()) return deviceId_;
    const std::string path = engine::Files::Join(
        engine::Files::Join(engine::Application::persistentDataPath(), "analytics"), vendor_ + ".id");
    std::string stored;
    if (engine::Files::Read(path, stored) && stored.size() == 36) {
        deviceId_ = stored;
        return deviceId_;
    }
    deviceId_ = engine::Encoding::NewGuid();
    (void)engine::Files::CreateDirectories(path.substr(0, path.find_last_of('/')));
    (void)engine::Files::WriteAtomic(path, deviceId_);
    return deviceId_;
}

void AnalyticsClientStandIn::Flush() {
    W().Flush();
}

void AnalyticsClientStandIn::ResetAll() {
    W().Flush();
    Clients().clear();
}

}  // namespace platform
