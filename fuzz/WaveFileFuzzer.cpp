// Fuzz target: the sound file reader on arbitrary bytes; what it accepts must be consistent.
#include "sound/WaveFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WaveFile wave;
    std::string error;
    if (wave.parse(data, size, error)) {
        // Accepted samples come from the input, whole frames only, at a sane rate.
        if (wave.samples.size() * 2 > size || (wave.channels != 1 && wave.channels != 2) ||
            wave.samples.size() % std::size_t(wave.channels) != 0 || wave.sampleRate <= 0 ||
            !error.empty())
            abort();
    } else if (error.empty() || !wave.samples.empty() || wave.channels != 0) {
        abort();
    }
    return 0;
}
