// AudioConfig: an OpenAL Soft configuration of the test's own, in a temporary folder, that picks
// the output (the wave writer, the null device) before the library first reads it.
#pragma once

#include "sound/WaveFile.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

class AudioConfig {
public:
    static constexpr int recordRate = 44100; // frames per second of the recording
    static constexpr int recordChannels = 2;

    // lines is the configuration's body; "{folder}" in it stands for the temporary folder.
    explicit AudioConfig(const std::string& lines) {
        char pattern[] = "/tmp/kestrion-audio-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            folder = pattern;
        std::string text = lines;
        for (size_t at; (at = text.find("{folder}")) != std::string::npos;)
            text.replace(at, 8, folder);
        const std::string path = folder + "/alsoft.conf";
        if (FILE* f = std::fopen(path.c_str(), "w")) {
            std::fputs(text.c_str(), f);
            std::fclose(f);
        }
        // OpenAL Soft reads its configuration once, at its first use in the process.
        setenv("ALSOFT_CONF", path.c_str(), 1);
        setenv("ALSOFT_LOGLEVEL", "0", 1);
    }
    AudioConfig(const AudioConfig&) = delete;
    AudioConfig& operator=(const AudioConfig&) = delete;
    ~AudioConfig() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The wave writer recording 16-bit stereo into {folder}/out.wav, without dither, so that
    // silence is recorded as zeros.
    static AudioConfig recorder() {
        return AudioConfig("[general]\ndrivers = wave\nsample-type = int16\nchannels = stereo\n"
                           "frequency = 44100\ndither = false\n[wave]\nfile = {folder}/out.wav\n");
    }
    std::string recording() const { return folder + "/out.wav"; }

    // Frames the wave writer has put into the file so far.
    long recordedFrames() const {
        std::error_code error;
        const auto bytes = std::filesystem::file_size(recording(), error);
        const long header = 68; // the writer's extensible header
        return error || long(bytes) < header ? 0 : (long(bytes) - header) / (2 * recordChannels);
    }

    // Runs frame() over and over until the writer has recorded the given seconds more. The
    // writer keeps pace with the clock, so this is how a test lets the recording go on; a
    // writer that stalls for half a minute fails the test instead of hanging it.
    void recordFor(double seconds, const std::function<void()>& frame) const {
        const long until = recordedFrames() + long(seconds * recordRate);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (recordedFrames() < until) {
            ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << "the recording stalled";
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::string folder; // removed with everything in it
};
