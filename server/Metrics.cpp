// Metrics: the server's counters and gauges in Prometheus's text format.
#include "server/Metrics.h"

#include <cstdio>

namespace {

// Counts requests, refusals and verifications under one mutex, which text() also holds while it
// writes them, so each answer shows the counters at a single moment. Gauges work the other way:
// addGauge stores a function, and its figure is read only while text() runs. A label enters its
// map at its first count, so a status or verdict not yet met has no line.
std::string number(double value) {
    char text[40];
    // Fifteen digits keep the bounds readable as labels: 0.05 stays 0.05, without the tail of its
    // binary value.
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

void header(std::string& out, const std::string& name, const char* type, const std::string& help) {
    out += "# HELP " + name + " " + help + "\n# TYPE " + name + " " + type + "\n";
}

} // namespace

constexpr std::array<double, 9> Metrics::bounds;

void Metrics::countRequest(int status) {
    std::lock_guard<std::mutex> lock(mutex);
    ++requests[status];
}

void Metrics::countRefusedConnection(const std::string& reason) {
    std::lock_guard<std::mutex> lock(mutex);
    ++refused[reason];
}

void Metrics::countVerification(const std::string& verdict, double seconds) {
    std::lock_guard<std::mutex> lock(mutex);
    ++verifications[verdict];
    // Buckets are cumulative, as Prometheus expects: 0.3 s adds one to each bound from 0.5 to 30,
    // while 40 s adds to none and shows only in +Inf.
    for (size_t i = 0; i < bounds.size(); ++i)
        if (seconds <= bounds[i])
            ++buckets[i];
    verificationSeconds += seconds;
    ++verificationCount;
}

void Metrics::addGauge(const std::string& name, const std::string& help, Gauge gauge) {
    std::lock_guard<std::mutex> lock(mutex);
    gauges.push_back({name, help, std::move(gauge)});
}

std::string Metrics::text() const {
    std::string out;
    std::lock_guard<std::mutex> lock(mutex);
    header(out, "kestrion_scores_requests_total", "counter", "Requests answered, by status.");
    for (const auto& [status, count] : requests)
        out += "kestrion_scores_requests_total{status=\"" + std::to_string(status) + "\"} " +
               std::to_string(count) + "\n";
    header(out, "kestrion_scores_connections_refused_total", "counter",
           "Connections closed when accepted, by the limit they passed.");
    for (const auto& [reason, count] : refused)
        out += "kestrion_scores_connections_refused_total{reason=\"" + reason + "\"} " +
               std::to_string(count) + "\n";
    header(out, "kestrion_scores_verifications_total", "counter",
           "Replays played again, by verdict.");
    for (const auto& [verdict, count] : verifications)
        out += "kestrion_scores_verifications_total{verdict=\"" + verdict + "\"} " +
               std::to_string(count) + "\n";
    header(out, "kestrion_scores_verification_seconds", "histogram",
           "Time a verification took, waiting for a verifier included.");
    for (size_t i = 0; i < bounds.size(); ++i)
        out += "kestrion_scores_verification_seconds_bucket{le=\"" + number(bounds[i]) + "\"} " +
               std::to_string(buckets[i]) + "\n";
    // No bucket is stored for +Inf: it takes in every verification, so it equals the count below.
    out += "kestrion_scores_verification_seconds_bucket{le=\"+Inf\"} " +
           std::to_string(verificationCount) + "\n";
    out += "kestrion_scores_verification_seconds_sum " + number(verificationSeconds) + "\n";
    out += "kestrion_scores_verification_seconds_count " + std::to_string(verificationCount) + "\n";
    // Gauges are called with the mutex held, so one that calls back into this object would
    // deadlock.
    for (const NamedGauge& gauge : gauges) {
        header(out, gauge.name, "gauge", gauge.help);
        out += gauge.name + " " + number(gauge.gauge()) + "\n";
    }
    return out;
}
