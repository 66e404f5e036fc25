// ConnectionLimits: the connections the server holds open at once, in all and from one group.
#include "server/ConnectionLimits.h"

// Keeps one count for all connections and one for each group under a single mutex. An admission
// raises both and a release lowers both, so an admitted connection, exempt or not, needs one
// release with the same group text.
ConnectionLimits::ConnectionLimits(int total_, int perGroup_)
    : total(total_), perGroup(perGroup_), openConnections(0) {}

ConnectionLimits::Admission ConnectionLimits::admit(const std::string& group, bool exempt) {
    std::lock_guard<std::mutex> lock(mutex);
    if (openConnections >= total)
        return full;
    int& fromGroup = byGroup[group];
    if (!exempt && fromGroup >= perGroup) {
        // The lookup above made a zero entry for a new group; refused, it goes again, as the map
        // keeps only groups with a connection open.
        if (fromGroup == 0)
            byGroup.erase(group);
        return tooManyFromGroup;
    }
    ++fromGroup;
    ++openConnections;
    return admitted;
}

void ConnectionLimits::release(const std::string& group) {
    std::lock_guard<std::mutex> lock(mutex);
    const auto found = byGroup.find(group);
    if (found == byGroup.end())
        return;
    if (--found->second <= 0)
        byGroup.erase(found);
    --openConnections;
}

int ConnectionLimits::open() const {
    std::lock_guard<std::mutex> lock(mutex);
    return openConnections;
}
