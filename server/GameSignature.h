// GameSignature: what makes a ranked game the same game whatever its bytes: the exact digest of
// what was played up to its end, and a min-hash of its key presses in order and in time, so that a
// copy with its header changed, frames added after its end, frame times nudged or a few presses
// added, moved or removed is still found, while games played apart are not.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class GameSignature {
public:
    static constexpr int hashCount = 128; // min-hash values of a game
    static constexpr int bandRows = 4;    // values hashed together into one band's key
    static constexpr int bandCount = hashCount / bandRows;
    static constexpr int fewestFeatures = 12; // below this, a game has too few presses to compare
    static const double copyThreshold;        // share of equal min-hash values that makes a copy

    std::string gameDigest;            // SHA-256 of the rules, the data, the generator's
                                       // start and every frame to the game's end, in hex
    std::vector<std::uint64_t> minima; // hashCount values; empty for a game too plain to compare

    // The signature of the replay's bytes, whose play counted playedMilliseconds to its end (the
    // frames after that frame are left out); nothing when the bytes are not a readable replay.
    static std::optional<GameSignature> of(const std::string& replay,
                                           std::uint64_t playedMilliseconds);

    // The share of min-hash values the two have in common, an estimate of how many of their
    // features they share (Jaccard); 0 when either is too plain to compare.
    double similarity(const GameSignature& other) const;
    // One key a band of rows: two signatures that share a band's key are compared in full.
    std::vector<std::int64_t> bandKeys() const;

    // The min-hash values as text for the database, and back (empty when the text is not such).
    std::string minimaText() const;
    static std::vector<std::uint64_t> minimaOf(const std::string& text);
};
