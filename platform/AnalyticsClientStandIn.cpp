/*
 * Logs what analytics clients would send as JSON lines, one file per vendor. Send builds a record
 * and pushes it onto a queue shared by the vendors; a single background thread takes the whole
 * queue at intervals and appends it to the files. One mutex guards the queue and its flags and is
 * released during file work. Flush waits until the thread has run dry, and the writer's destructor
 * lets it empty the queue before joining. The clients themselves have no lock.
 */
#include "platform/AnalyticsClientStandIn.h"

#include <chrono>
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
    std::string vendor;
    nlohmann::ordered_json record;
};

constexpr auto kWriteInterval = std::chrono::milliseconds(50);

// Any thread: the data folder is read under the engine's own lock.
std::string VendorPath(const std::string& vendor) {
    return engine::Files::Join(engine::Files::Join(engine::Application::persistentDataPath(), "analytics"),
                               vendor + ".jsonl");
}

// One writer thread for every vendor: the frame only moves a record into the queue.
class Writer {
  public:
    ~Writer() {
        {
            // Set under the lock, so the writer cannot miss it between testing its condition and
            // going to sleep.
            std::lock_guard<std::mutex> guard(lock_);
            stop_ = true;
        }
        wake_.notify_all();
        // Run returns only when the queue is empty, so this waits until the last lines have been
        // handled.
        if (thread_.joinable()) thread_.join();
    }

    // The frame only appends under the lock; the writer looks every 50 ms, so no wake-up is paid per line.
    void Push(Line line) {
        std::lock_guard<std::mutex> guard(lock_);
        queue_.push_back(std::move(line));
        // Started by the first line, so a run that logs nothing has no thread. The new thread
        // waits in Run until this lock is released.
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }

    void Flush() {
        std::unique_lock<std::mutex> guard(lock_);
        if (!thread_.joinable()) return;
        flushRequested_ = true;
        wake_.notify_all();
        // An empty queue is not enough: a batch leaves the queue before it is written, and
        // writing_ covers that gap.
        idle_.wait(guard, [this] { return queue_.empty() && !writing_; });
        flushRequested_ = false;
    }

  private:
    void Run() {
        std::unique_lock<std::mutex> guard(lock_);
        for (;;) {
            // New lines alone do not end the wait, so they gather and share a write. A flush
            // counts only with lines queued: on the flag alone the wait would return at once
            // without releasing the lock, and Flush could never take it back.
            wake_.wait_for(guard, kWriteInterval,
                           [this] { return stop_ || (flushRequested_ && !queue_.empty()); });
            if (queue_.empty()) {
                idle_.notify_all();
                if (stop_) return;
                continue;
            }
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
        // Text is joined per file, so a batch opens each file once and keeps the order of lines
        // within a vendor.
        std::map<std::string, std::string> byFile;
        std::map<std::string, std::string> paths;
        for (const Line& line : batch) {
            auto& path = paths[line.vendor];
            if (path.empty()) path = VendorPath(line.vendor);
            // Invalid UTF-8 is replaced instead of raising an exception, which would end the
            // program if it left this thread.
            byFile[path] += line.record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
        }
        for (const auto& [path, text] : byFile) {
            const auto slash = path.find_last_of('/');
            if (slash != std::string::npos) (void)engine::Files::CreateDirectories(path.substr(0, slash));
            // Append mode keeps the lines of earlier runs.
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
    bool flushRequested_ = false;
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
    return VendorPath(vendor_);
}

void AnalyticsClientStandIn::Send(const std::string& call, nlohmann::ordered_json fields) {
    if (!enabled_) return;
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["call"] = call;
    if (fields.is_object()) {
        // "call" stays first because ordered_json keeps insertion order, as in
        // {"call":"trackSessionEvents","track":true}. A field also named "call" would overwrite
        // its value.
        for (auto& [key, value] : fields.items()) record[key] = std::move(value);
    }
    W().Push(Line{vendor_, std::move(record)});
}

std::string AnalyticsClientStandIn::getDeviceId() {
    if (!deviceId_.empty()) return deviceId_;
    const std::string path = engine::Files::Join(
        engine::Files::Join(engine::Application::persistentDataPath(), "analytics"), vendor_ + ".id");
    std::string stored;
    // Only a file of exactly 36 characters counts, the length of a GUID with hyphens; a missing or
    // cut-off one leads to a new id.
    if (engine::Files::Read(path, stored) && stored.size() == 36) {
        deviceId_ = stored;
        return deviceId_;
    }
    // Write results are ignored: the id holds for this client either way, but if it was not saved
    // a later run makes another.
    deviceId_ = engine::Encoding::NewGuid();
    (void)engine::Files::CreateDirectories(path.substr(0, path.find_last_of('/')));
    (void)engine::Files::WriteAtomic(path, deviceId_);
    return deviceId_;
}

void AnalyticsClientStandIn::trackSessionEvents(bool track) {
    trackSessionEvents_ = track;
    Send("trackSessionEvents", {{"track", track}});
}

void AnalyticsClientStandIn::Flush() {
    W().Flush();
}

void AnalyticsClientStandIn::ResetAll() {
    W().Flush();
    // References from Get end here. The id files stay, so a client made later reads the same id
    // back, though it starts enabled again.
    Clients().clear();
}

}  // namespace platform
