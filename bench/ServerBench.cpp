// The score server under load: several clients on 127.0.0.1 submit valid, duplicate and tampered
// replays to a real kestrion-scores, with SQLite and with PostgreSQL; requests a second and the
// latency's p50 and p99 for each kind; then hostile bodies and slow clients, with the server's
// peak memory under each. make bench-server runs it; it is a measurement, not a test.
#include "server/PostgresConnection.h"
#include "server/support/HostileBodies.h"
#include "server/support/RawClient.h"
#include "server/support/ReplayFiles.h"
#include "server/support/ReplayMaker.h"
#include "server/support/ServerProcess.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const int clients = 8;         // concurrent connections
const int games = 160;         // distinct valid replays
const int longestGame = 18000; // frames a game that ended may take: five minutes
const int tamperedFrame = 600; // the frame whose time a tampered replay changes

struct Phase {
    std::string kind;
    int expected; // the status every answer should have
    int requests = 0, unexpected = 0;
    std::map<int, int> others; // how many got each unexpected status (0: no answer)
    double seconds = 0, perSecond = 0, p50 = 0, p99 = 0, max = 0; // latencies in ms
};

// Sends every replay once, from clients threads at once, and measures.
Phase run(const ServerProcess& server, const std::string& kind, int expected,
          const std::vector<std::string>& replays) {
    Phase phase;
    phase.kind = kind;
    phase.expected = expected;
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::vector<double> latencies;
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
        threads.emplace_back([&, c] {
            httplib::Client client = server.client();
            client.set_keep_alive(true);
            for (size_t i = next++; i < replays.size(); i = next++) {
                const auto sent = Clock::now();
                const auto result =
                    client.Post(("/v1/games?name=bench" + std::to_string(c)).c_str(), replays[i],
                                "application/octet-stream");
                const double ms =
                    std::chrono::duration<double, std::milli>(Clock::now() - sent).count();
                std::lock_guard<std::mutex> lock(mutex);
                latencies.push_back(ms);
                if (!result || result->status != expected) {
                    ++phase.unexpected;
                    ++phase.others[result ? result->status : -static_cast<int>(result.error())];
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    phase.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    phase.requests = static_cast<int>(latencies.size());
    phase.perSecond = phase.requests / phase.seconds;
    std::sort(latencies.begin(), latencies.end());
    auto at = [&latencies](double q) {
        return latencies[std::min(latencies.size() - 1,
                                  static_cast<size_t>(q * static_cast<double>(latencies.size())))];
    };
    phase.p50 = at(0.50);
    phase.p99 = at(0.99);
    phase.max = latencies.back();
    return phase;
}

double megabytes(long bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

// The server facing clients that do not play fair: each hostile body sent whole (the server
// answers long before), and what it then holds at its peak; then fifty connections from
// 127.0.0.2 that send a byte every quarter second while 127.0.0.1 asks for the table and submits
// a copy. Printed, and added to json.
bool hostile(const ServerProcess& server, const std::string& database, const std::string& copy,
             std::string* json) {
    bool expected = true;
    const auto note = [&](const std::string& kind, int status, int wanted, const char* more) {
        const long peak = server.peakResident();
        std::printf("%-11s %-28s answered %d, server's peak %.0f MB%s\n", database.c_str(),
                    kind.c_str(), status, megabytes(peak), more);
        *json += ",{\"database\":\"" + database + "\",\"kind\":\"" + kind +
                 "\",\"status\":" + std::to_string(status) +
                 ",\"peak_bytes\":" + std::to_string(peak) + "}";
        expected = expected && status == wanted;
    };
    std::printf("%-11s %-28s server's peak %.0f MB\n", database.c_str(), "at rest",
                megabytes(server.peakResident()));
    for (const HostileBodies::Request& b : HostileBodies::all()) {
        RawClient client(server.port);
        note(b.name, RawClient::status(client.sendBody(b.head, b.body)), b.status, "");
    }

    // The siege: every connection a byte every quarter second, until the measuring is done.
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 50; ++i) {
        slow.push_back(std::make_unique<RawClient>(server.port, "127.0.0.2"));
        slow.back()->send("P");
    }
    std::atomic<bool> measured{false};
    std::thread trickle([&] {
        while (!measured) {
            for (auto& connection : slow)
                if (!connection->answered())
                    connection->send("S");
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
        }
    });
    std::vector<double> latencies;
    int unexpected = 0;
    httplib::Client other = server.client();
    for (int i = 0; i < 40; ++i) {
        const auto sent = Clock::now();
        const auto result =
            i % 2 == 0 ? other.Get("/v1/scores")
                       : other.Post("/v1/games?name=other", copy, "application/octet-stream");
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
        if (!result || result->status != (i % 2 == 0 ? 200 : 409))
            ++unexpected;
    }
    measured = true;
    trickle.join();
    int refused = 0;
    for (auto& connection : slow)
        refused += connection->answered() && RawClient::status(connection->readAnswer()) == 503;
    std::sort(latencies.begin(), latencies.end());
    char more[160];
    std::snprintf(more, sizeof more,
                  "; 127.0.0.1's table and copies: p50 %.1f ms, longest %.1f ms, %d unexpected; "
                  "%d slow ones refused",
                  latencies[latencies.size() / 2], latencies.back(), unexpected, refused);
    note("50 slow connections", unexpected == 0 ? 200 : 0, 200, more);
    *json += ",{\"database\":\"" + database + "\",\"kind\":\"besieged\",\"p50_ms\":" +
             std::to_string(latencies[latencies.size() / 2]) +
             ",\"max_ms\":" + std::to_string(latencies.back()) +
             ",\"unexpected\":" + std::to_string(unexpected) + "}";
    return expected;
}

std::string postgresDatabase(const std::string& folder) {
    std::ifstream statusFile(folder + "/status");
    std::string status;
    std::getline(statusFile, status);
    if (status != "ready") {
        std::fprintf(stderr, "server_bench: PostgreSQL is %s; measuring SQLite only\n",
                     status.c_str());
        return "";
    }
    try {
        PostgresConnection connection("postgresql://kestrion@/postgres?host=" + folder);
        connection.query("CREATE DATABASE bench", {});
    } catch (const SqlConnection::Failure& failure) {
        std::fprintf(stderr, "server_bench: %s\n", failure.what());
        return "";
    }
    return "postgresql://kestrion@/bench?host=" + folder;
}

} // namespace

int main() {
    // A client whose server closed the connection gets an error, not the end of the benchmark;
    // and each line shows as it is measured.
    signal(SIGPIPE, SIG_IGN);
    setvbuf(stdout, nullptr, _IOLBF, 0);
    if (chdir(KESTRION_DATA_DIR) != 0) {
        std::fprintf(stderr, "server_bench: cannot enter %s\n", KESTRION_DATA_DIR);
        return 1;
    }
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    std::printf("Recording %d games played to their end...\n", games);
    std::fflush(stdout);
    std::vector<std::string> valid, tampered;
    double secondsOfPlay = 0; // over every game, as --verify counts them
    for (int g = 0; g < games; ++g) {
        // The server ranks only games that ended: each is played until it is won or lost (at
        // most longestGame frames; one that goes on is recorded again with the next seed).
        std::string game;
        for (unsigned seed = static_cast<unsigned>(g) * 1000 + 1; game.empty(); ++seed) {
            game =
                ReplayMaker::record(longestGame, seed, ReplayFiles::scratch("bench.kreplay"), true);
            // "...; score 350, 2 shot down, 3 lives left, 39.917 s, won"
            static const std::regex ended(R"(, ([0-9.]+) s, (won|lost))");
            std::smatch found;
            const std::string summary = ReplayFiles::verifiedSummary(game);
            if (std::regex_search(summary, found, ended))
                secondsOfPlay += std::stod(found[1]);
            else
                game.clear();
        }
        valid.push_back(game);
        tampered.push_back(ReplayFiles::rewritten(
            valid.back(), [](ReplayHeader&) {},
            [](std::uint64_t frame, std::uint64_t ms) {
                return frame == tamperedFrame ? ms + 5 : ms;
            }));
        if (valid.back().empty() || tampered.back().empty()) {
            std::fprintf(stderr, "server_bench: cannot record a game\n");
            return 1;
        }
    }

    // One hour of play at 60 frames a second, for the size cap. (Its game is soon over, so its
    // scene is emptier than a real hour's: its time to verify says little.)
    const int hourFrames = 60 * 60 * 60;
    const std::string hour =
        ReplayMaker::record(hourFrames, 4242, ReplayFiles::scratch("bench-hour.kreplay"));

    const std::string postgresFolder = "/tmp/kestrion-bench-postgres-" + std::to_string(getpid());
    const std::string script = std::string(KESTRION_SOURCE_DIR) + "/tests/server/postgres.sh";
    if (std::system((script + " start " + postgresFolder + " >/dev/null").c_str()) != 0)
        std::fprintf(stderr, "server_bench: %s did not run\n", script.c_str());
    const std::string sqlitePath = ReplayFiles::scratch("bench.db");
    for (const char* end : {"", "-wal", "-shm"})
        std::remove((sqlitePath + end).c_str());
    const std::vector<std::pair<std::string, std::string>> databases = {
        {"SQLite", "sqlite:" + sqlitePath}, {"PostgreSQL", postgresDatabase(postgresFolder)}};

    std::printf(
        "%d clients on 127.0.0.1, %u verifiers (one a processor), %d replays of %.1f s "
        "of play (%zu bytes) on average; tampered: frame %d's time changed\n\n",
        clients, processors, games, secondsOfPlay / games,
        [&] {
            size_t total = 0;
            for (const std::string& r : valid)
                total += r.size();
            return total / valid.size();
        }(),
        tamperedFrame);
    std::printf("%-11s %-10s %9s %8s %10s %10s %10s %s\n", "database", "kind", "requests", "per s",
                "p50 ms", "p99 ms", "max ms", "unexpected");
    std::string json = "{\"kestrion_server_bench\":1,\"clients\":" + std::to_string(clients) +
                       ",\"verifiers\":" + std::to_string(processors) + ",\"results\":[";
    bool first = true;
    int status = 0;
    for (const auto& database : databases) {
        if (database.second.empty())
            continue;
        // The clients stand for players at addresses of their own: one address's limits are
        // lifted for them.
        ServerProcess server({"--db", database.second, "--data", KESTRION_DATA_DIR, "--rate", "0",
                              "--connections-per-client", "64", "--workers",
                              std::to_string(processors)});
        if (!server.running()) {
            std::fprintf(stderr, "server_bench: the server did not start: %s\n",
                         server.errors().c_str());
            status = 1;
            continue;
        }
        if (database.first == "SQLite") {
            const auto result =
                server.client().Post("/v1/games?name=hour", hour, "application/octet-stream");
            std::printf("%-11s an hour of play at 60 frames a second, a key every 6 frames: %zu "
                        "bytes, answered %d\n",
                        database.first.c_str(), hour.size(), result ? result->status : 0);
            json += "{\"database\":\"SQLite\",\"kind\":\"hour\",\"bytes\":" +
                    std::to_string(hour.size()) +
                    ",\"status\":" + std::to_string(result ? result->status : 0) + "}";
            first = false;
            if (!result || result->status != 201)
                status = 1;
        }
        for (const Phase& phase :
             {run(server, "valid", 201, valid), run(server, "duplicate", 409, valid),
              run(server, "tampered", 422, tampered)}) {
            std::string others;
            for (const auto& [got, count] : phase.others)
                others += (others.empty() ? " (" : ", ") + std::to_string(count) + " got " +
                          std::to_string(got);
            std::printf("%-11s %-10s %9d %8.1f %10.1f %10.1f %10.1f %d%s\n", database.first.c_str(),
                        phase.kind.c_str(), phase.requests, phase.perSecond, phase.p50, phase.p99,
                        phase.max, phase.unexpected, others.empty() ? "" : (others + ")").c_str());
            char entry[256];
            std::snprintf(entry, sizeof entry,
                          "%s{\"database\":\"%s\",\"kind\":\"%s\",\"requests\":%d,"
                          "\"per_second\":%.1f,\"p50_ms\":%.1f,\"p99_ms\":%.1f,\"max_ms\":%.1f,"
                          "\"unexpected\":%d}",
                          first ? "" : ",", database.first.c_str(), phase.kind.c_str(),
                          phase.requests, phase.perSecond, phase.p50, phase.p99, phase.max,
                          phase.unexpected);
            json += entry;
            first = false;
            if (phase.unexpected > 0)
                status = 1;
        }
        server.signal(SIGTERM);
        server.wait();
        // With the connection limits a public server keeps (one address may hold eight); the
        // submissions a minute are not limited, so that every copy sent is judged.
        ServerProcess guarded(
            {"--db", database.second, "--data", KESTRION_DATA_DIR, "--rate", "0"});
        if (!guarded.running() || !hostile(guarded, database.first, valid.front(), &json))
            status = 1;
        guarded.signal(SIGTERM);
        guarded.wait();
    }
    std::system((script + " stop " + postgresFolder).c_str());
    std::printf("\n%s]}\n", json.c_str());
    return status;
}
