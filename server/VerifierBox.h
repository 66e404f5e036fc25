// VerifierBox: the bounds a verifier process runs in, so that a replay that found a flaw in the
// simulation gets no further than its own process: limits on memory, processor time, file size
// and new processes, an empty environment, and a system-call filter that denies the network,
// files opened for writing or made anew, new processes and signals to any process but itself.
#pragma once

#include <linux/filter.h>

#include <string>
#include <vector>

class VerifierBox {
public:
    static const unsigned long addressSpace; // bytes of memory a verifier may map

    // Prepares the filter once; cpuSeconds is the processor time a verifier may use.
    explicit VerifierBox(unsigned long cpuSeconds);

    // A copy of the filter for one verifier, made before the fork: the child writes its pid in.
    std::vector<sock_filter> filterCopy() const;
    // In a child just forked from a process with threads: closes every fd above 3, takes a session
    // of its own, sets the limits and the filter, and executes argv[0] with argv and no
    // environment. Only async-signal-safe calls; never returns (status 127 when it cannot exec).
    [[noreturn]] void enter(char* const* argv, std::vector<sock_filter>& filter) const;

    // Empty when the filter was prepared; otherwise why not (the verifiers would run unfiltered,
    // so the server does not start them).
    const std::string& problem() const { return why; }

private:
    unsigned long cpuSeconds;
    std::vector<sock_filter> program; // the filter, with the placeholder for the verifier's pid
    std::string why;
};
