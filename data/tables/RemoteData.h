#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "data/helpers/CorvelEvent.h"
#include "engine/Routine.h"

namespace Data {
enum class MessageType {
    Info = 0,
    MoneyEffect = 1,
    ItemEffect = 2,
    MakerEffect = 3,
    DelivererEffect = 4,
    SalerEffect = 5
};
}  // namespace Data

namespace Kestrova::Helpers::Utils {

// A data asset that carries its own rows and can refresh them once from a URL at start.
// Downloads are untrusted: https unless the address names http itself, a size cap, and a body the
// subclass cannot use leaves the asset's rows in force.
class RemoteData {
  public:
    enum class FetchBehaviour { Manual = 0, AutoIfDevelopmentBuild = 1, Auto = 2 };

    // The largest body a table download may have.
    static constexpr std::size_t kMaxBodyBytes = 2u * 1024u * 1024u;

    RemoteData();
    virtual ~RemoteData();
    RemoteData(const RemoteData&) = delete;
    RemoteData& operator=(const RemoteData&) = delete;

    std::string name;  // the asset's name; the table name
    std::string dataUrl;
    int timeout = 5;
    FetchBehaviour fetchBehaviour = FetchBehaviour::Manual;
    Kestrova::Helpers::Events::CorvelEventBool OnDataReady;
    bool IsReady = false;

    virtual std::string DataURL() const { return dataUrl; }
    virtual void OnData(const std::string& text) = 0;
    // Auto: starts a download; otherwise ready at once (OnDataReady(false) before Init returns).
    virtual void Init();
    // Starts a download whatever the fetch behaviour and readiness, on the persistent routine runner.
    void FetchData();
    // The download: sends the request, waits a frame at a time until it is done, then hands the body on and
    // marks the table ready. A table destroyed while its download runs is left alone.
    engine::Routine FetchDataRoutine();
    // Once only: sets IsReady and raises OnDataReady(withFetching).
    void MarkReady(bool withFetching);

    void Log(std::string_view message) const;
    void LogWarning(std::string_view message) const;

    // The address actually requested: "https://" is put in front of an address without a scheme;
    // nullopt for a scheme other than http or https.
    static std::optional<std::string> ResolveUrl(std::string_view url);

    // Cell parsers: invariant culture, every number form (blanks, leading or trailing sign, parentheses,
    // thousands separators, exponent, currency sign). Failure gives -1.
    static int TryGetInt(std::string_view cell);
    static double TryGetDouble(std::string_view cell);
    static float TryGetFloat(std::string_view cell);
    static bool TryGetBool(std::string_view cell);
    static std::string TryGetString(std::string_view cell) { return std::string(cell); }
    // nullopt for any text that is not exactly a value name.
    static std::optional<Data::MessageType> TryGetMessageType(std::string_view cell);

  private:
    void Completed(bool ok, long status, const std::string& error, const std::string& body);
    // A request for the table's address, or nullopt (warned, ready with false) when there is none to make.
    std::optional<std::string> RequestUrl();
    std::shared_ptr<RemoteData*> self_;  // cleared on destruction, so a late reply finds no table
};

}  // namespace Kestrova::Helpers::Utils
