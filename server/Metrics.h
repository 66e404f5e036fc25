// Metrics: what the server has done, for GET /metrics in Prometheus's text format: requests by
// status, connections refused, verifications by verdict with a histogram of their times, and the
// gauges its owner reads when asked (verifiers busy, connections open).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class Metrics {
public:
    using Gauge = std::function<double()>;

    void countRequest(int status);
    void countRefusedConnection(const std::string& reason);
    // A verification that ended with verdict (Verdict::Kind's name) after seconds.
    void countVerification(const std::string& verdict, double seconds);
    // A figure read when the metrics are written.
    void addGauge(const std::string& name, const std::string& help, Gauge gauge);

    // The text GET /metrics answers (text/plain; version=0.0.4).
    std::string text() const;

    // The upper bounds of the verification time histogram's buckets, seconds.
    static constexpr std::array<double, 9> bounds = {0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10, 30};

private:
    struct NamedGauge {
        std::string name;
        std::string help;
        Gauge gauge;
    };
    mutable std::mutex mutex;
    std::map<int, std::uint64_t> requests;                 // by status
    std::map<std::string, std::uint64_t> refused;          // connections, by reason
    std::map<std::string, std::uint64_t> verifications;    // by verdict
    std::array<std::uint64_t, bounds.size()> buckets = {}; // verifications within each bound
    double verificationSeconds = 0;                        // in all
    std::uint64_t verificationCount = 0;
    std::vector<NamedGauge> gauges;
};
