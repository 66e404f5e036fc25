// AudioDevice: the OpenAL output device and its one context, opened quietly and closed at the end.
#include "sound/AudioDevice.h"

#include <AL/alc.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// Points the standard error stream at /dev/null until destroyed.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        if (saved >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved >= 0) {
            dup2(saved, STDERR_FILENO);
            ::close(saved);
        }
    }

private:
    int saved; // descriptor of the real standard error, -1 if it could not be kept
};

} // namespace

AudioDevice::~AudioDevice() {
    close();
}

bool AudioDevice::open() {
    if (isOpen())
        return true;
    {
        std::optional<QuietStderr> quiet;
        if (quietOpening(std::getenv("ALSOFT_LOGLEVEL")))
            quiet.emplace();
        device = alcOpenDevice(nullptr);
        if (device != nullptr)
            context = alcCreateContext(device, nullptr);
    }
    if (context == nullptr || alcMakeContextCurrent(context) != ALC_TRUE) {
        close();
        return false;
    }
    return true;
}

void AudioDevice::close() {
    if (context != nullptr) {
        if (alcGetCurrentContext() == context)
            alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        context = nullptr;
    }
    if (device != nullptr) {
        alcCloseDevice(device);
        device = nullptr;
    }
}

bool AudioDevice::quietOpening(const char* logLevel) {
    return logLevel == nullptr || logLevel[0] == '\0' || std::strcmp(logLevel, "0") == 0;
}

int AudioDevice::monoSources() const {
    if (device == nullptr)
        return 0;
    ALCint count = 0;
    alcGetIntegerv(device, ALC_MONO_SOURCES, 1, &count);
    return alcGetError(device) == ALC_NO_ERROR && count > 0 ? int(count) : 0;
}
