// Fuzz target: the replay reader on arbitrary files, header and records to the end.
#include "replay/ReplayReader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int fd = memfd_create("replay", 0);
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))
        abort();
    ReplayReader reader;
    if (!reader.open("/proc/self/fd/" + std::to_string(fd))) {
        if (reader.problem.empty())
            abort(); // a refusal must say why
        return 0;
    }
    // Every record takes at least a byte, so the records end within size of them.
    for (size_t records = 0;; ++records) {
        const ReplayReader::Status status = reader.next();
        if (status != ReplayReader::frame && status != ReplayReader::checkpoint) {
            if (status != ReplayReader::end && reader.problem.empty())
                abort();
            break;
        }
        if (records > size || reader.keyChanges.size() > 256)
            abort();
    }
    return 0;
}
