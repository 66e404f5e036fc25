// Verdict: what playing a submitted replay again found: the score it earns, or why it is refused.
#pragma once

#include <cstdint>
#include <string>

class Verdict {
public:
    enum Kind {
        accepted,   // played to its end as recorded: the score below is the server's own
        refused,    // not a replay the server ranks: problem says why
        overBudget, // still playing when its time budget ran out
        busy,       // no verifier came free in time
        failed      // the verifier itself broke down (a server fault, not the replay's)
    };

    Kind kind;
    std::string problem;  // why, for every kind but accepted
    std::int64_t frame;   // the first frame whose state differs from the recording; -1 if none
    std::uint64_t frames; // frames played
    std::uint64_t recordedMilliseconds; // their recorded time, to the replay's last frame
    std::uint64_t milliseconds;         // time of play as the score counts it: up to the game's
                                        // end when it was won or lost
    int score;                          // points, as the game's own score keeper counts them
    int shotDown;                       // enemy ships the player's photons destroyed
    int lives;                          // lives left at the end
    bool won;                           // no enemy ship was left
    bool lost;                          // the last life went with enemy ships left

    Verdict();
    static Verdict of(Kind kind, const std::string& problem);

    // One line of JSON, as a verifying process hands its verdict to the server; fromJson takes
    // it back, and says failed for anything that is not such a line.
    std::string toJson() const;
    static Verdict fromJson(const std::string& line);
};
