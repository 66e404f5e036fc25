// Fuzz target: a submission to the score service, name and body, as the server takes it after
// HTTP: the name's rule, the replay played again in this process, the table in SQLite in memory,
// and the page that lists it. The first byte is the name's length, then the name, then the body.
#include "server/Judge.h"
#include "server/PlayerName.h"
#include "server/ReplayJudge.h"
#include "server/ScoreService.h"
#include "server/ScoreStore.h"

#include <nlohmann/json.hpp>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The server's verifier without its own process: the fuzzer is one process.
class InProcessJudge : public Judge {
public:
    Verdict judge(const std::string& replay) override {
        static const int fd = memfd_create("submission", 0);
        if (ftruncate(fd, 0) != 0 ||
            pwrite(fd, replay.data(), replay.size(), 0) != static_cast<ssize_t>(replay.size()))
            abort();
        return ReplayJudge::judge("/proc/self/fd/" + std::to_string(fd));
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The replays are played with the game's data, where run.sh says it is.
    const char* data = std::getenv("KESTRION_DATA_DIR");
    if (data != nullptr && chdir(data) != 0)
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<ScoreStore> store = ScoreStore::open("sqlite::memory:", 1);
    static InProcessJudge judge;
    static ScoreService service(*store, judge, [] {
        ScoreService::Settings settings;
        settings.submissionsPerMinute = 0;
        return settings;
    }());
    if (size == 0)
        return 0;
    const size_t nameLength = std::min<size_t>(data[0], size - 1);
    const std::string name(reinterpret_cast<const char*>(data) + 1, nameLength);
    const std::string body(reinterpret_cast<const char*>(data) + 1 + nameLength,
                           size - 1 - nameLength);
    const ScoreService::Reply reply = service.submit(name, body, "127.0.0.1", std::nullopt, 0);
    const nlohmann::json answer = nlohmann::json::parse(reply.body); // throws on a bad answer
    switch (reply.status) {
    case 201:
        if (!PlayerName::problem(name).empty() || !answer.contains("score"))
            abort();
        break;
    case 400:
    case 409:
    case 413:
    case 422:
        if (!answer.contains("error") || answer.at("error").get<std::string>().empty())
            abort();
        if (reply.status != 400 && !PlayerName::problem(name).empty())
            abort(); // a bad name is refused before anything else
        break;
    default:
        abort();
    }
    // The page lists every name, escaped.
    const std::string page = service.page("").body;
    if (page.find("<script") != std::string::npos)
        abort();
    return 0;
}
