#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sdk/Analytics/AbstractAnalytics.h"

namespace Kestrova::Analytics {

// One stored user property with its type: 0 long, 1 double, 2 bool, 3 string.
struct Tuple {
    std::string key;
    std::string stringValue;
    int64_t longValue = 0;
    double doubleValue = 0.0;
    bool boolValue = false;
    int type = 3;

    Tuple() = default;
    Tuple(std::string key_, const nlohmann::ordered_json& value) : key(std::move(key_)) { SetValue(value); }
    void SetValue(const nlohmann::ordered_json& value);
    [[nodiscard]] nlohmann::ordered_json GetValue() const;
    // The stored record: {"key","stringValue","longValue","doubleValue","boolValue","type"} dumped compact.
    [[nodiscard]] std::string Text() const;
};

// One event of the own service. The queue keeps it without any identifier of the player or the device:
// those are filled in when it is sent, and only with consent.
struct VellituneEvent {
    // The device's Android SDK level, read once (-1 until then).
    static inline int androidSdkVersionCached = -1;
    int status = 0;  // 0 waiting, 1 being sent
    std::string euid;
    std::string uuid, device_id, user_id;
    bool is_test = false;
    std::string session_id;
    int session_counter = 0;
    double playing_time_in_game = 0.0;
    std::string event_name;
    int64_t event_time = 0, event_upload_time = 0;
    std::string install_time, first_launch_time, bundle_id;
    bool is_rooted = false;
    std::string platform = "android", os, os_version, gaid, idfa, country, language;
    bool has_consent = false, att_status = false;
    std::string appsflyer_device_id, amplitude_device_id, referrer, lib_version, start_version, version;
    double revenue = 0.0;
    std::string product_id, validation_data, device_model, device_name, device_carrier;
    std::string event_properties = "{}", user_properties = "{}";
    // The stored form, made once at the first save (not part of the record).
    std::string savedText;

    [[nodiscard]] nlohmann::ordered_json ToJson() const;
    // The record as one text: the bytes of ToJson() dumped compact with bad UTF-8 replaced, made without
    // the document. AppendText writes it with this status in place of the event's own.
    [[nodiscard]] std::string Text() const;
    void AppendText(std::string& out, int shownStatus) const;
    static std::optional<VellituneEvent> FromJson(const nlohmann::json& j);
};

// The client of the publisher's own analytics service. Events wait in a bounded queue kept in the
// preferences across restarts and leave in batches of signed form POSTs over HTTPS, one batch at a time,
// backing off while the service cannot be reached. An event leaves the queue only when the service's own
// host answered 2xx. Without consent no identifier of the player or the device leaves the machine.
class VellituneAnalitycs : public AbstractAnalyticsWithImpressionLevel {
  public:
    static constexpr const char* LibVersion = "0.4";
    static constexpr const char* kPrefix = "f34f43gh565hgg4g45g45gg45_";
    // What the client keeps, each under kPrefix and its name.
    static constexpr const char* _amSessionCounter = "session_id";
    static constexpr const char* _amStartVersion = "start_version";
    static constexpr const char* _amGameplayTime = "gplay_time";
    static constexpr const char* _amInstallTimeFromServerApi = "install_time";
    static constexpr const char* _amInstallTimeFromReferrerLib = "firstInstallTime";
    static constexpr const char* _amEvents = "events";
    static constexpr const char* _amUserProperties = "uprops";
    static constexpr const char* _amUserUuid = "useruuid";
    static constexpr const char* _amUserId = "userid";

    // Made once per run: the session of every event.
    static const std::string& sessionGuid();
    // The service's address (a setting); batches go to its root.
    static std::string ServerUrl();

    // The properties of the next revenue event; the back end keeps its own copy.
    static inline std::optional<AnalyticsDictionary> impressionEventDataParameters;
    static void SetImpressionEventData(const AnalyticsDictionary& dict) {
        impressionEventDataParameters = dict;
    }
    static void SetImpressionEventDataParam(const std::string& key, const nlohmann::ordered_json& value);

    VellituneAnalitycs();
    ~VellituneAnalitycs() override;

    AnalyticsNetwork GetType() override { return AnalyticsNetwork::Vellitune; }
    void Init(bool allowPersonalized, bool isNewUser) override;
    void SetCollectDataAvailable(bool isAvailable) override { collectPersonalData = isAvailable; }
    void SetUserProperties(const AnalyticsDictionary& dict) override;
    void SetUserProperty(const std::string& title, const nlohmann::ordered_json& value) override;
    void SetCustomerUserID(const std::string& id) override;
    void IncreaseSessionId() override;
    void SendEvent(const std::string& name) override;
    void SendEvent(const std::string& name, const AnalyticsDictionary& properties) override;
    void OnPause() override;
    void TrackRevenue(const std::string& item, double revenue, const std::string& currency,
                      const std::string& title, const std::string& category) override;

    // The hash of a send: SHA-256 of the upload time, the salt and the event id, in lower-case hex.
    static std::string Hash(int64_t eventUploadTime, const std::string& salt, const std::string& euid);
    static std::string Key(const char* suffix) { return std::string(kPrefix) + suffix; }

    // Tests and tools: the waiting events, and a flush now instead of at the next one-second tick.
    [[nodiscard]] std::size_t QueuedCount() const { return toSendQueue.size(); }
    void Flush();

  private:
    void CacheIds();
    void AddEvent(VellituneEvent e);
    VellituneEvent NewEvent(const std::string& name, const AnalyticsDictionary* properties);
    void Tick();
    void SendBatch();
    void SaveQueue();
    void SaveGameplayTime();
    void RequestWorldTime();
    const std::string& UserPropertiesText();
    [[nodiscard]] bool ReadyToSend() const;

    std::deque<VellituneEvent> toSendQueue;
    std::vector<Tuple> userProperties;
    std::string userPropertiesText_ = "{}";
    bool userPropertiesDirty_ = false;
    bool propertyKeysRepeat_ = false;  // the stored list named a key twice
    // The properties as the save holds them, made again only after a change.
    std::string savedPropertiesText_;
    std::vector<std::string> savedTupleTexts_;  // one per property, empty when it changed since
    bool savedPropertiesDirty_ = true;
    bool collectPersonalData = false;
    bool idsCached_ = false;
    bool attStatus = false;
    double lastInGameSavedGameTime = 0.0;
    std::string cachedUuid;
    std::optional<std::string> cachedAdvId;
    bool queueDirty_ = false;
    int inFlight_ = 0;
    bool batchFailed_ = false;
    double backoffSeconds_ = 0.0;
    double nextSendAt_ = 0.0;
    bool ticking_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Kestrova::Analytics
