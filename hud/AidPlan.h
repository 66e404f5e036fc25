// AidPlan: what the display's aids show of one moment of the scene, worked out from its objects
// without changing any; BattleAids draws it.
#pragma once

#include "hud/RadarScope.h"
#include "settings/Settings.h"

#include <vector>

class PlayerShip;
class SpaceObject;

class AidPlan {
public:
    // An enemy ship in the picture: its place (display coordinates) and half the side of the
    // square its brackets mark, pixels.
    struct Marker {
        float x, y, halfPixels;
    };
    // An enemy ship out of the picture: where its arrow's tip sits on the edge frame (display
    // coordinates), the unit direction it points on the display in pixels, and the ship's distance
    // in whole world units.
    struct Pointer {
        float x, y, dx, dy;
        int distance;
    };
    // An enemy photon about to pass near: where on the edge frame it comes from (display
    // coordinates) and the unit direction from the centre towards it, pixels.
    struct Warning {
        float x, y, dx, dy;
    };
    enum Kind { enemy, sun, planet, photon, warnedPhoton };
    struct Blip {
        RadarScope::Spot spot;
        Kind kind;
        float halfPixels; // half the side of its square
    };

    // Closer than this at closest approach an enemy photon is a danger, and it is warned of when
    // that comes within warningSeconds.
    static constexpr float warningRadius = 1.0f;  // world units
    static constexpr float warningSeconds = 2.0f; // seconds
    // Enemy ships within this angle of the crosshair are aimed at; the cosine of it.
    static constexpr float aimCone = 0.866f; // 30 degrees

    bool shown = false; // the ship lives and some aid is on: anything to draw
    std::vector<Marker> markers;
    std::vector<Pointer> pointers;
    bool lead = false;                       // the lead mark shows
    float leadX = 0, leadY = 0;              // where, display coordinates
    bool leadTargetShown = false;            // the ship it is for is in the picture
    float targetX = 0, targetY = 0;          // where, display coordinates
    const SpaceObject* leadTarget = nullptr; // the ship aimed at, or null
    bool tooSlow = false;                    // no shot fired now could meet any enemy ship
    std::vector<Warning> warnings;
    bool radar = false;
    std::vector<Blip> blips;

    // Plans the chosen aids for the scene from root, seen from the player's ship, in a window of
    // width by height pixels. The layout's boxes come from HudLayout.
    void make(const SpaceObject* root, const PlayerShip* player, const Settings::DisplayAids& aids,
              int width, int height);
};
