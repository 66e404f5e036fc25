// PlayerShip: the ship the user flies; the camera rides on it and its draw is the heads-up display.
#include "objects/PlayerShip.h"

#include "app/GlutWindow.h"
#include "hud/GlStateScope.h"
#include "hud/HudLayout.h"
#include "hud/HudText.h"
#include "hud/KeyLabels.h"
#include "hud/MessageArea.h"
#include "objects/Photon.h"
#include "objects/Planet.h"
#include "objects/ShipFlight.h"
#include "settings/Actions.h"

#include <GL/glut.h>

#include <cstdio>

namespace {

const float speedLimit = 1.0f;     // world units per second
const float thrustScale = 0.0001f; // force units per unit of thrust direction
// A key press thrusts for one frame; its push is the thrust over this long, however long that
// frame takes: one frame of a 60 Hz display, as every press pushed when frames took that long.
const float pressSeconds = 1.0f / 60.0f; // seconds

// Key-table slots, as the actions' table names them (the up arrow's slot thrusts down).
const int keyRespawn = Actions::slot(Action::continueGame);
const int keyReverse = Actions::slot(Action::reverse);
const int keyForward = Actions::slot(Action::forwards);
const int keyBackward = Actions::slot(Action::backwards);
const int keyFire = Actions::slot(Action::fire);
const int keyUp = Actions::slot(Action::down);
const int keyDown = Actions::slot(Action::up);
const int keyLeft = Actions::slot(Action::left);
const int keyRight = Actions::slot(Action::right);

const int lineLength = 80; // characters of a heads-up line

} // namespace

PlayerShip::PlayerShip(const Vec4& position_)
    : SpaceObject(position_), up(0.0f, 1.0f, 0.0f, 1.0f), lives(5), mass(0.001f), force(), thrust(),
      paused(false) {
    const float startSpeed = 0.1f; // world units per second, along -z
    const float hullRadius = 0.2f; // world units
    velocity = Vec4(0.0f, 0.0f, -startSpeed, 1.0f);
    acceleration = Vec4();
    radius = hullRadius;
}

void PlayerShip::kill() {
    if (!alive)
        return;
    alive = 0;
    lives = lives - 1;
}

int PlayerShip::type() const {
    return ObjectType::PlayerShip;
}

void PlayerShip::interact(SpaceObject* other) {
    if (other->type() != ObjectType::Planet)
        return;
    float r;
    const Vec4 pull = static_cast<Planet*>(other)->pull(position, mass, &r);
    if (other->radius > r)
        destroyBy(Blow::planet);
    // The planet's pull is added even in the update that kills the ship.
    force += pull;
}

void PlayerShip::update(float) {
    if (!alive)
        return;
    ShipFlight::step(this, speedLimit, mass, &force, &thrust);
}

// The thrust chosen for a frame is integrated over the next frame's time, which the display's
// rate decides: scaled to that time, each press changes the velocity by the same amount at 30,
// 60, 144 or 500 frames a second. A frame of no time integrates nothing, as before.
void PlayerShip::move(float dt) {
    if (alive && dt > 0.0f)
        acceleration = (force + thrust.scaled(pressSeconds / dt)).scaled(1.0f / mass);
    SpaceObject::move(dt);
}

void PlayerShip::control(GlutWindow* window) {
    if (!alive) {
        // While dead only 's' is read; other presses wait for the next life.
        if (window->takeKey(keyRespawn) && lives > 0) {
            position = Vec4(0.0f, 0.0f, 9.0f, 1.0f);
            velocity = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
            alive = 1;
            blow = Blow::none;
        }
        return;
    }

    thrust = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
    Vec4 dir = velocity;
    dir.normalize();
    // Every flag is taken each frame; among the thrust keys the last one read wins.
    if (window->takeKey(keyReverse)) {
        velocity.x = -velocity.x;
        velocity.y = -velocity.y;
        velocity.z = -velocity.z;
    }
    if (window->takeKey(keyForward))
        thrust = dir;
    if (window->takeKey(keyBackward))
        thrust = Vec4(-dir.x, -dir.y, -dir.z, 1.0f);
    if (window->takeKey(keyFire))
        SpaceObject::root->append(new Photon(position + velocity, velocity, this));
    if (window->takeKey(keyUp))
        thrust = Vec4(-up.x, -up.y, -up.z, 1.0f);
    if (window->takeKey(keyDown))
        thrust = up;
    if (window->takeKey(keyLeft))
        thrust = up.cross(dir);
    if (window->takeKey(keyRight))
        thrust = dir.cross(up);
    thrust.x *= thrustScale;
    thrust.y *= thrustScale;
    thrust.z *= thrustScale;
}

void PlayerShip::draw() {
    const GlStateScope flat(GlStateScope::overlayMatrices);

    // The help hides everything under it; the death lines give way to a message of higher
    // precedence (a won round's summary, a note, the help), which says what they would.
    const MessageArea::Message holder = MessageArea::holder();
    // Every line is drawn over the scene in a fixed colour on a dark backing, so that it reads on
    // the sun and on space alike.
    char line[lineLength];
    if (holder == MessageArea::help) {
        // The help screen dims the picture and shows only itself.
    } else if (alive) {
        const float x = HudLayout::crosshairX, y = HudLayout::crosshairY;
        const float reach = HudLayout::crosshairReach;
        {
            const GlStateScope overScene({{GlStateScope::depthTest, false}});
            glColor3f(1.0f, 1.0f, 1.0f);
            glBegin(GL_LINES);
            glVertex2f(x - reach, y);
            glVertex2f(x + reach, y);
            glVertex2f(x, y - reach);
            glVertex2f(x, y + reach);
            glEnd();
        }
        // snprintf cuts a line of huge coordinates at the buffer instead of writing past it.
        std::snprintf(line, sizeof line, "%1.0f, %1.0f, %1.0f", position.x, position.y, position.z);
        HudText::draw(HudLayout::coordinatesX, HudLayout::coordinatesY, line);
    } else if (MessageArea::freeFor(MessageArea::deathLines)) {
        const float x = HudLayout::messageLeft;
        HudText::draw(x, HudLayout::messageBaseline(0), "You have been killed");
        std::snprintf(line, sizeof line, "You still have %d lifes.", lives);
        HudText::draw(x, HudLayout::messageBaseline(1), line);
        // With no life left 's' does nothing: only a new game goes on. The keys named are those
        // the player's settings bind ('s' and Enter unless they say otherwise).
        if (lastLifeGone())
            std::snprintf(line, sizeof line, "Press %s for a new game",
                          KeyLabels::newGameKey.c_str());
        else
            std::snprintf(line, sizeof line, "Press '%s' to continue!",
                          KeyLabels::continueKey.c_str());
        HudText::draw(x, HudLayout::messageBaseline(2), line);
    }
    if (paused && holder != MessageArea::help)
        HudText::draw(HudLayout::pausedX, HudLayout::pausedY, "Paused");
    HudText::flush();
}
