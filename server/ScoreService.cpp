// ScoreService: what the score server answers to each request, apart from HTTP itself.
#include "server/ScoreService.h"

#include "core/TimeText.h"

#include "server/Digest.h"
#include "server/PlayerName.h"
#include "server/ScorePage.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <ctime>

using nlohmann::json;

namespace {

// Seconds with their milliseconds, as a number for JSON.
double seconds(std::uint64_t milliseconds) {
    return static_cast<double>(milliseconds) / 1000.0;
}

// Seconds with their milliseconds, as text for a message.
std::string secondsText(std::int64_t milliseconds) {
    // Thirty-two bytes hold the longest result: a 64-bit count of milliseconds gives at most 16
    // digits before the point, a sign, the point and three decimals. For example, 61500 becomes
    // "61.500" and -250 becomes "-0.250".
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(milliseconds) / 1000.0);
    return text;
}

// Bytes that are not valid UTF-8 become the replacement character here. With the library's default
// handler dump would throw a json exception, which the handlers for SqlConnection::Failure would
// not catch.
std::string dump(const json& value) {
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A whole number of at most digits digits, nothing else.
bool whole(const std::string& text, size_t digits, std::int64_t* value) {
    // The length cap keeps stoll in range: callers pass at most 18 digits, and eighteen nines
    // still fit in 64 bits. Empty text is refused first because stoll throws on it.
    if (text.empty() || text.size() > digits)
        return false;
    // stoll alone would take leading spaces, a sign, or digits followed by other text, so each
    // character is checked. Leading zeros pass: "007" gives 7. The value is written only when the
    // whole text is good.
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    *value = std::stoll(text);
    return true;
}

// The client reads one fixed sentence and is told to retry after 5 seconds; the database's own
// message goes into detail, which is kept for the log.
ScoreService::Reply unavailable(const SqlConnection::Failure& failure) {
    ScoreService::Reply reply = ScoreService::error(503, "the score database is unavailable");
    reply.retryAfter = 5;
    reply.detail = failure.what();
    return reply;
}

} // namespace

const size_t ScoreService::defaultLargestReplay = 2 * 1024 * 1024;
const int ScoreService::defaultLimit = 10;
const int ScoreService::largestLimit = 100;

ScoreService::Settings::Settings()
    : submissionsPerMinute(10), largestReplay(defaultLargestReplay), clockSlack(2000) {}

ScoreService::Reply::Reply(int status_, const std::string& body_, const std::string& type_)
    : status(status_), body(body_), type(type_), retryAfter(0) {}

ScoreService::Reply ScoreService::error(int status, const std::string& why) {
    return Reply(status, dump(json{{"error", why}}));
}

// Reading the secret queries the database, so construction can throw SqlConnection::Failure and
// nothing here catches it. The store and the judge are held by reference and must outlive the
// service.
ScoreService::ScoreService(ScoreStore& store_, Judge& judge_, const Settings& settings_)
    : store(store_), judge(judge_), settings(settings_), tokens(store_.secret()) {}

// The checks run from cheap to costly: name, token and size need no database, then come the
// address count and the digest lookup, and only then is the game played again. An entry is added
// only after every check has passed, and a database failure at any step inside the try becomes a
// 503.
ScoreService::Reply ScoreService::submit(const std::optional<std::string>& name,
                                         const std::string& replay, const std::string& address,
                                         const std::optional<std::string>& token,
                                         std::int64_t nowMilliseconds) {
    if (!name)
        return error(400, "say whose game it is: POST /v1/games?name=NAME");
    const std::string nameProblem = PlayerName::problem(*name);
    if (!nameProblem.empty())
        return error(400, nameProblem);
    std::optional<std::int64_t> startedAt;
    if (token) {
        // A token that is present must yield a time, or the request ends here. Without a token
        // startedAt stays empty and the arrival check further down does not apply.
        startedAt = tokens.timeOf(*token);
        if (!startedAt)
            return error(400, "the start token is not one this server signed");
    }
    if (replay.size() > settings.largestReplay)
        return error(413, "the replay is " + std::to_string(replay.size()) +
                              " bytes; the server takes at most " +
                              std::to_string(settings.largestReplay));
    try {
        // Admission comes before the duplicate check and the judge, so repeated and refused
        // replays use up an address's allowance too. A setting of 0 skips the count and its
        // database write.
        if (settings.submissionsPerMinute > 0) {
            int secondsLeft = 0;
            if (!store.admit(address, nowMilliseconds / 1000, settings.submissionsPerMinute,
                             &secondsLeft)) {
                Reply reply =
                    error(429, "more than " + std::to_string(settings.submissionsPerMinute) +
                                   " submissions from one address in a minute");
                reply.retryAfter = secondsLeft;
                return reply;
            }
        }
        GameEntry entry;
        entry.digest = Digest::sha256(replay);
        // Looking up the bytes first spares the judge a game already entered. It does not replace
        // the duplicate check after add, because another request may enter the same bytes while
        // this one is being judged.
        if (const auto earlier = store.findDigest(entry.digest)) {
            Reply reply(409, dump(json{{"error", "the same replay was submitted before"},
                                       {"id", *earlier}}));
            return reply;
        }
        const Verdict verdict = judge.judge(replay);
        switch (verdict.kind) {
        case Verdict::accepted:
            break;
        case Verdict::refused:
        case Verdict::overBudget: {
            json body{{"error", verdict.problem}};
            // A negative frame means the verdict points to no frame, so the field is left out of
            // the body.
            if (verdict.frame >= 0)
                body["frame"] = verdict.frame;
            return Reply(422, dump(body));
        }
        case Verdict::busy: {
            Reply reply = error(503, verdict.problem);
            reply.retryAfter = 5;
            return reply;
        }
        // This is answered as the server's failure, not the player's: the reason goes to detail
        // for the log and the body stays general.
        case Verdict::failed: {
            Reply reply = error(500, "the server could not play the replay");
            reply.detail = verdict.problem;
            return reply;
        }
        }
        // The same game in other bytes: the play to its end frame for frame, or its key
        // presses alike enough, whatever its header and the frames after its end.
        const std::optional<GameSignature> signature =
            GameSignature::of(replay, verdict.milliseconds);
        if (!signature) {
            Reply reply = error(500, "the server could not read the replay it played");
            reply.detail = "the replay verified but cannot be read for its signature";
            return reply;
        }
        // This stands before the arrival and outcome checks, so a copied game gets a 409 with the
        // earlier entry's id even if it would also fail one of those.
        if (const auto copy = store.findCopy(*signature))
            return Reply(
                409, dump(json{{"error", "the game is a copy of entry " + std::to_string(copy->id)},
                               {"id", copy->id}}));
        if (startedAt) {
            // Every frame of the replay, to its last, took its recorded time to be played.
            const std::int64_t since = nowMilliseconds - *startedAt;
            // The cast makes the comparison below signed. If the token's server has a clock ahead
            // of this one, since is negative, and it must compare as less than the recorded time,
            // not wrap to a huge number.
            const auto recorded = static_cast<std::int64_t>(verdict.recordedMilliseconds);
            // With the default slack of 2000, a replay arriving 60000 ms after its token may hold
            // up to 62000 ms of recorded play; 62001 is refused.
            if (since + settings.clockSlack < recorded)
                return error(422, "the replay arrived " + secondsText(since) +
                                      " s after its start token, sooner than its " +
                                      secondsText(recorded) + " s of play could have been played");
        }
        // A game stopped before it was decided (the player quit) has no final score to rank.
        if (!verdict.won && !verdict.lost)
            return error(422, "the game was neither won nor lost: only games played to their end "
                              "are ranked");
        // The name was checked as sent; what is stored and later listed is its normalised form.
        entry.name = PlayerName::normalised(*name);
        entry.score = verdict.score;
        entry.shotDown = verdict.shotDown;
        entry.milliseconds = verdict.milliseconds;
        entry.lives = verdict.lives;
        entry.frames = verdict.frames;
        entry.submitted = nowMilliseconds / 1000;
        const ScoreStore::Added added = store.add(entry, replay, *signature);
        // Reached when the same bytes were added between findDigest and this call; the id is that
        // of the entry already there.
        if (added.duplicate)
            return Reply(409, dump(json{{"error", "the same replay was submitted before"},
                                        {"id", added.id}}));
        // placeOf breaks ties by id, so the entry needs its new id before its place is counted.
        entry.id = added.id;
        return Reply(201, dump(json{{"id", entry.id},
                                    {"place", store.placeOf(entry)},
                                    {"score", entry.score},
                                    {"shot_down", entry.shotDown},
                                    {"seconds", seconds(entry.milliseconds)},
                                    {"lives", entry.lives}}));
    } catch (const SqlConnection::Failure& failure) {
        return unavailable(failure);
    }
}

ScoreService::Reply ScoreService::scores(const std::optional<std::string>& limitText) {
    std::int64_t limit = defaultLimit;
    // An absent limit keeps the default of 10. Three digits are enough for the largest limit of
    // 100; "0" and "101" parse but fail the range check.
    if (limitText && (!whole(*limitText, 3, &limit) || limit < 1 || limit > largestLimit))
        return error(400, "limit takes a whole number from 1 to " + std::to_string(largestLimit));
    try {
        json list = json::array();
        std::int64_t place = 0;
        for (const GameEntry& entry : store.best(static_cast<int>(limit)))
            list.push_back({{"place", ++place},
                            {"id", entry.id},
                            {"name", entry.name},
                            {"score", entry.score},
                            {"shot_down", entry.shotDown},
                            {"seconds", seconds(entry.milliseconds)},
                            {"lives", entry.lives},
                            {"submitted", TimeText::iso(entry.submitted)}});
        return Reply(200, dump(json{{"scores", list}}));
    } catch (const SqlConnection::Failure& failure) {
        return unavailable(failure);
    }
}

ScoreService::Reply ScoreService::replay(const std::string& idText) {
    std::int64_t id = 0;
    // Text that is not a number of at most 18 digits cannot name an entry, so it gets the same 404
    // as an unknown id and the database is not asked.
    if (!whole(idText, 18, &id))
        return error(404, "no game has the id '" + idText + "'");
    try {
        const std::optional<std::string> bytes = store.replay(id);
        if (!bytes)
            return error(404, "no game has the id " + idText);
        return Reply(200, *bytes, "application/octet-stream");
    } catch (const SqlConnection::Failure& failure) {
        return unavailable(failure);
    }
}

ScoreService::Reply ScoreService::start(std::int64_t nowMilliseconds) {
    // Token and time come from the same instant, the one submit later subtracts from the arrival
    // time.
    return Reply(200,
                 dump(json{{"token", tokens.issue(nowMilliseconds)}, {"time", nowMilliseconds}}));
}

ScoreService::Reply ScoreService::page(const std::string& replayBase) {
    try {
        // The page takes no limit from the request and shows up to largestLimit entries, in the
        // same order as the JSON list.
        return Reply(200,
                     ScorePage::render(store.best(largestLimit), settings.gamePage, replayBase),
                     "text/html; charset=utf-8");
    } catch (const SqlConnection::Failure& failure) {
        return unavailable(failure);
    }
}
