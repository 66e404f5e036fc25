// ConnectionLimits: the connections the server holds open at once, in all and from one client
// group (an address, an IPv6 /64), admitted when accepted and released when closed.
#pragma once

#include <map>
#include <mutex>
#include <string>

class ConnectionLimits {
public:
    enum Admission { admitted, tooManyFromGroup, full };

    // total: connections at once in all (one serving thread each); perGroup: from one group.
    ConnectionLimits(int total, int perGroup);

    // Counts a new connection from group unless it is over a limit; exempt groups (a trusted
    // proxy, which carries many clients) are held only to the total.
    Admission admit(const std::string& group, bool exempt);
    void release(const std::string& group);
    int open() const;

private:
    const int total;
    const int perGroup;
    mutable std::mutex mutex;
    int openConnections;
    std::map<std::string, int> byGroup; // groups with a connection open
};
