// BattleAids: the display's aids over the picture, each as the player chose: marks on the enemy
// ships and arrows to those out of view, the radar, where to aim, and enemy photons coming near.
#pragma once

#include "hud/AidPlan.h"
#include "hud/Overlay.h"

#include <vector>

class PlayerShip;
class SpaceObject;

class BattleAids : public Overlay {
public:
    // Plans and draws the aids Settings::active chooses for the scene of SpaceObject::root, as the
    // player's ship there sees it; nothing while that ship is dead.
    void draw() override;

    // The player's ship in the list from root, or null.
    static const PlayerShip* playerOf(const SpaceObject* root);

    // The plan of the last draw.
    const AidPlan& lastPlan() const { return plan; }

    // Colours of their own, apart from the white of the text and the crosshair; red, green, blue.
    static const float enemyColour[3];   // enemy ships: brackets, arrows, radar
    static const float leadColour[3];    // the lead mark
    static const float warningColour[3]; // enemy photons
    static const float radarColour[3];   // the radar's disc and rings

private:
    void drawRadar(int width, int height);
    void drawMarkers(int width, int height);
    void drawLead(int width, int height);
    void drawPointers(int width, int height);
    void drawWarnings(int width, int height);
    void drawWords();
    // Draws the lines gathered (x0, y0, x1, y1 each) in the colour, and empties them.
    void flushLines(const float colour[3]);

    AidPlan plan;
    std::vector<float> lines; // reused from frame to frame
};
