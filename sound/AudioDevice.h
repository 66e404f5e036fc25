// AudioDevice: the OpenAL output device and its one context, opened quietly and closed at the end.
#pragma once

#include <AL/alc.h>

class AudioDevice {
public:
    AudioDevice() = default;
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    ~AudioDevice();

    // Opens the default device and makes its context current. The audio libraries' own
    // complaints while probing (a machine without a sound card makes several) are kept off the
    // standard error stream, unless the player asks for OpenAL's log (ALSOFT_LOGLEVEL); false
    // when no device could be had.
    bool open();
    void close();
    bool isOpen() const { return context != nullptr; }

    // How many mono sources the device mixes at once, or 0 when it does not say.
    int monoSources() const;

    // Whether opening keeps the standard error stream quiet, given ALSOFT_LOGLEVEL's value (null
    // when unset): unless it asks for a log, being set to anything but "" or "0".
    static bool quietOpening(const char* logLevel);

private:
    ALCdevice* device = nullptr;   // the output, null while closed
    ALCcontext* context = nullptr; // current while open
};
