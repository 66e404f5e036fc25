// Fuzz target: the settings file's reader on arbitrary text. Whatever it reads must be settings the
// game can play by (a volume in range, each key pressing one action), and written out again they
// must read back the same without a word of complaint.
#include "settings/SettingsFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::FILE* quiet = std::fopen("/dev/null", "w");
    const std::string text(reinterpret_cast<const char*>(data), size);
    const Settings read = SettingsFile::parse(text, "fuzz.toml", quiet);
    if (read.volume < 0 || read.volume > Settings::maxVolume)
        abort();
    for (int i = 0; i < Actions::count; ++i)
        for (const Key& key : read.bindings.keysOf(Actions::at(i)))
            if (!key.valid() || read.bindings.actionOf(key) != Actions::at(i))
                abort();
    char* said = nullptr;
    size_t saidSize = 0;
    std::FILE* err = open_memstream(&said, &saidSize);
    const Settings again = SettingsFile::parse(SettingsFile::text(read), "again.toml", err);
    std::fclose(err);
    std::free(said);
    if (!(again == read) || saidSize != 0)
        abort();
    return 0;
}
