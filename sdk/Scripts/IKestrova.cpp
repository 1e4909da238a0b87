/*
 * The twelve SendEvent and SendEventForced overloads meet here in one virtual call, DeliverEvent,
 * which the implementing class supplies. Each overload settles two flags: single is true when the
 * caller named one network rather than a list, and forced is true for the Forced variants. Forms
 * that take pairs go through SendPairs, which builds a dictionary and then joins the rest in Send.
 * The dictionary travels as a plain pointer, so an implementation that delivers later has to copy
 * what it needs.
 */
#include "sdk/Scripts/IKestrova.h"

namespace Kestrova {

void IKestrova::Send(const std::string& name, const AnalyticsDictionary* dict,
                     std::vector<AnalyticsNetwork> networks, bool single, bool forced) {
    // Only a list form can arrive empty. Filling it here means DeliverEvent gets at least one
    // network whichever form was used.
    if (!single && networks.empty()) networks = {AnalyticsNetwork::Amplitude};
    DeliverEvent(name, dict, networks, single, forced);
}

void IKestrova::SendPairs(const std::string& name, const std::vector<AnalyticsPair>& args,
                          std::vector<AnalyticsNetwork> networks, bool single, bool forced) {
    // With no pairs the whole event is dropped, name included, whereas the dictionary forms send
    // even an empty dictionary.
    if (args.empty()) return;
    AnalyticsDictionary dict = AnalyticsDictionary::object();
    // Keys are meant to be distinct; a repeated key keeps its first value rather than failing the event.
    for (const auto& [key, value] : args) {
        // The pairs a=1, b=2, a=3 give a dictionary holding a=1 and b=2, in that order.
        if (!dict.contains(key)) dict[key] = value;
    }
    // dict lives in this call's frame, so the pointer is good only until Send returns.
    Send(name, &dict, std::move(networks), single, forced);
}

void IKestrova::SendEvent(const std::string& name, const AnalyticsDictionary& dict,
                          AnalyticsNetwork targetNetwork) {
    Send(name, &dict, {targetNetwork}, true, false);
}
void IKestrova::SendEvent(const std::string& name, AnalyticsNetwork targetNetwork,
                          const std::vector<AnalyticsPair>& args) {
    SendPairs(name, args, {targetNetwork}, true, false);
}
void IKestrova::SendEvent(const std::string& name, const AnalyticsDictionary& dict,
                          const std::vector<AnalyticsNetwork>& targetNetworks) {
    Send(name, &dict, targetNetworks, false, false);
}
void IKestrova::SendEvent(const std::string& name, const std::vector<AnalyticsNetwork>& targetNetworks,
                          const std::vector<AnalyticsPair>& args) {
    SendPairs(name, args, targetNetworks, false, false);
}
void IKestrova::SendEvent(const std::string& name, AnalyticsNetwork targetNetwork) {
    // Null, unlike an empty dictionary, tells DeliverEvent that this form carries no values.
    Send(name, nullptr, {targetNetwork}, true, false);
}
void IKestrova::SendEvent(const std::string& name, const std::vector<AnalyticsNetwork>& targetNetworks) {
    Send(name, nullptr, targetNetworks, false, false);
}

void IKestrova::SendEventForced(const std::string& name, const AnalyticsDictionary& dict,
                                AnalyticsNetwork targetNetwork) {
    Send(name, &dict, {targetNetwork}, true, true);
}
void IKestrova::SendEventForced(const std::string& name, AnalyticsNetwork targetNetwork,
                                const std::vector<AnalyticsPair>& args) {
    SendPairs(name, args, {targetNetwork}, true, true);
}
void IKestrova::SendEventForced(const std::string& name, const AnalyticsDictionary& dict,
                                const std::vector<AnalyticsNetwork>& targetNetworks) {
    Send(name, &dict, targetNetworks, false, true);
}
void IKestrova::SendEventForced(const std::string& name, const std::vector<AnalyticsNetwork>& targetNetworks,
                                const std::vector<AnalyticsPair>& args) {
    SendPairs(name, args, targetNetworks, false, true);
}
void IKestrova::SendEventForced(const std::string& name, AnalyticsNetwork targetNetwork) {
    Send(name, nullptr, {targetNetwork}, true, true);
}
void IKestrova::SendEventForced(const std::string& name,
                                const std::vector<AnalyticsNetwork>& targetNetworks) {
    Send(name, nullptr, targetNetworks, false, true);
}

}  // namespace Kestrova
