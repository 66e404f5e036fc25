// make_assets: paints every image, builds the ship model and makes every sound that the game loads,
// into one folder, and the game's icons into another.
#include "FighterModel.h"
#include "GlowArt.h"
#include "HullArt.h"
#include "IconArt.h"
#include "PlanetArt.h"
#include "PngFile.h"
#include "SoundArt.h"
#include "StarFieldArt.h"
#include "assets/ShipModel.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// Checks the whole command line before touching the disk, then paints or synthesises each asset
// and writes it straight away. A failed write is reported and clears ok, but the run goes on, so
// one run names every file that could not be written. The exit code is 2 for bad arguments, 1 if a
// write failed and 0 otherwise.
int main(int argc, char** argv) {
    const int largestIcon = 1024; // pixels
    std::vector<int> iconSizes;   // pixels
    bool sizesGood = true;
    for (int i = 3; i < argc; ++i) {
        char* end = nullptr;
        const long size = std::strtol(argv[i], &end, 10);
        // The end pointer must reach the terminator, so "48x" is refused; an empty argument parses
        // as 0 and fails the lower bound. One bad size spoils the whole run.
        sizesGood = sizesGood && *end == '\0' && size >= 1 && size <= largestIcon;
        iconSizes.push_back(static_cast<int>(size));
    }
    if (argc < 2 || !sizesGood) {
        std::fprintf(stderr, "usage: make_assets <output folder> [<icon folder> <size>...]\n");
        return 2;
    }
    std::error_code error;
    // The error_code overload doesn't throw; a folder that could not be made shows up as failed
    // writes below.
    std::filesystem::create_directories(argv[1], error); // an existing folder is fine too
    const std::string folder = std::string(argv[1]) + "/";
    // Twice as wide as high, since longitude spans 2 pi and latitude pi: 2 pi / 512 equals pi /
    // 256, so texels are square at the equator.
    const int planetWidth = 512, planetHeight = 256; // pixels
    const int starSize = 512, hullSize = 256, spriteSize = 64;

    const struct {
        const char* name;
        Image (*paint)(int, int);
    } planets[] = {
        {"fire.bmp", PlanetArt::sun},    {"neptun.bmp", PlanetArt::iceGiant},
        {"earth.bmp", PlanetArt::earth}, {"moon.bmp", PlanetArt::moon},
        {"mars.bmp", PlanetArt::mars},
    };
    bool ok = true;
    auto save = [&](const Image& image, const char* name) {
        if (!image.writeBmp(folder + name)) {
            std::fprintf(stderr, "make_assets: cannot write %s%s\n", folder.c_str(), name);
            ok = false;
        }
    };
    save(StarFieldArt::paint(starSize), "stars.bmp");
    for (const auto& planet : planets)
        save(planet.paint(planetWidth, planetHeight), planet.name);
    save(HullArt::paint(hullSize), "ship_texture.bmp");
    save(GlowArt::photon(spriteSize), "photon.bmp");
    save(GlowArt::explosion(spriteSize), "explosion.bmp");
    if (!FighterModel().write(folder + ShipModel::geoFile, folder + ShipModel::texFile)) {
        std::fprintf(stderr, "make_assets: cannot write the ship model into %s\n", folder.c_str());
        ok = false;
    }
    // An icon folder without sizes is still created, but gets no icons.
    if (argc >= 3) {
        std::filesystem::create_directories(argv[2], error);
        // Painted once, outside the loop, because the map doesn't depend on the icon size.
        const Image sunMap = PlanetArt::sun(planetWidth, planetHeight);
        for (int size : iconSizes) {
            const std::string path =
                std::string(argv[2]) + "/kestrion-" + std::to_string(size) + ".png";
            if (!PngFile::write(path, size, size, IconArt::sun(sunMap, size))) {
                std::fprintf(stderr, "make_assets: cannot write %s\n", path.c_str());
                ok = false;
            }
        }
    }
    const struct {
        const char* name;
        WaveFile (*make)();
    } sounds[] = {
        {"shot_player.wav", SoundArt::playerShot}, {"shot_enemy.wav", SoundArt::enemyShot},
        {"explosion.wav", SoundArt::explosion},    {"death.wav", SoundArt::death},
        {"respawn.wav", SoundArt::respawn},        {"thrust.wav", SoundArt::thrust},
    };
    // Each sound is a temporary, freed before the next is made.
    for (const auto& sound : sounds)
        if (!sound.make().write(folder + sound.name)) {
            std::fprintf(stderr, "make_assets: cannot write %s%s\n", folder.c_str(), sound.name);
            ok = false;
        }
    return ok ? 0 : 1;
}
