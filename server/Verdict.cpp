// Verdict: what playing a submitted replay again found: the score it earns, or why it is refused.
#include "server/Verdict.h"

#include <nlohmann/json.hpp>

namespace {

// Indexed by the value of Kind, so the order must match the enum: overBudget is 2 and gives
// "overBudget". Both toJson and fromJson use these names, so a changed name changes the line
// format.
const char* const kindNames[] = {"accepted", "refused", "overBudget", "busy", "failed"};

} // namespace

// Starts as failed, so a verdict that nobody fills in cannot pass for an accepted score.
Verdict::Verdict()
    : kind(failed), frame(-1), frames(0), recordedMilliseconds(0), milliseconds(0), score(0),
      shotDown(0), lives(0), won(false), lost(false) {}

// Leaves the numbers and flags at the constructor's defaults, so frame stays -1 and score 0.
Verdict Verdict::of(Kind kind, const std::string& problem) {
    Verdict verdict;
    verdict.kind = kind;
    verdict.problem = problem;
    return verdict;
}

std::string Verdict::toJson() const {
    // Every key here is required by fromJson, whatever the kind. Line breaks inside problem are
    // escaped by the dump, which keeps the result on one line.
    nlohmann::json line = {{"kind", kindNames[kind]},
                           {"problem", problem},
                           {"frame", frame},
                           {"frames", frames},
                           {"recorded_milliseconds", recordedMilliseconds},
                           {"milliseconds", milliseconds},
                           {"score", score},
                           {"shot_down", shotDown},
                           {"lives", lives},
                           {"won", won},
                           {"lost", lost}};
    // Problem texts quote what the file holds; they need not be valid UTF-8.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Verdict Verdict::fromJson(const std::string& line) {
    try {
        const nlohmann::json in = nlohmann::json::parse(line);
        Verdict verdict;
        const std::string kind = in.at("kind").get<std::string>();
        bool known = false;
        // Relies on accepted being the first kind and failed the last, without gaps; "busy"
        // matches at k = 3.
        for (int k = accepted; k <= failed; ++k)
            if (kind == kindNames[k]) {
                verdict.kind = static_cast<Kind>(k);
                known = true;
            }
        if (!known)
            return of(failed, "the verifier answered an unknown verdict '" + kind + "'");
        // at() throws on a missing key and get() on a mismatched type; the catch below then drops
        // the half-filled verdict.
        verdict.problem = in.at("problem").get<std::string>();
        verdict.frame = in.at("frame").get<std::int64_t>();
        verdict.frames = in.at("frames").get<std::uint64_t>();
        verdict.recordedMilliseconds = in.at("recorded_milliseconds").get<std::uint64_t>();
        verdict.milliseconds = in.at("milliseconds").get<std::uint64_t>();
        verdict.score = in.at("score").get<int>();
        verdict.shotDown = in.at("shot_down").get<int>();
        verdict.lives = in.at("lives").get<int>();
        verdict.won = in.at("won").get<bool>();
        verdict.lost = in.at("lost").get<bool>();
        return verdict;
    } catch (const nlohmann::json::exception& e) {
        return of(failed, std::string("the verifier's answer is not a verdict: ") + e.what());
    }
}
