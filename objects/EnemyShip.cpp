// EnemyShip: a computer-flown ship that feels the planets' gravity, steers around them, chases the
// player's ship and fires photons at it.
#include "objects/EnemyShip.h"

#include "assets/ModelCache.h"
#include "objects/Explosion.h"
#include "objects/Photon.h"
#include "objects/Planet.h"
#include "objects/PlayMessages.h"
#include "objects/ShipFlight.h"

#include <GL/gl.h>

#include <cmath>

EnemyShip::EnemyShip(const Vec4& position_)
    : TexturedObject(position_, "ship_texture.bmp"), force(), steering() {
    velocity = Vec4(0.1f, 0.2f, 0.3f, 1.0f);
    mass = 0.1f;
    chasing = 1;
    shotTimer = 0.0f;
    // The model is read only: one copy serves every ship, which saves a copy per ship of a large
    // model in time and memory.
    model = ModelCache::read(&missingModelFile);
    vertices = model->vertices();
    texCoords = model->texCoords();
    vertexCount = model->vertexCount;
    radius = model->radius;
}

// A ship killed twice reports twice: a crash and a photon hit in one frame are two destructions.
void EnemyShip::kill() {
    PlayMessages::write("Ship is destroyed\n ");
    alive = 0;
}

const EnemyShip* EnemyShip::of(const SpaceObject* object) {
    return dynamic_cast<const EnemyShip*>(object);
}

int EnemyShip::type() const {
    return ObjectType::EnemyShip;
}

void EnemyShip::update(float dt) {
    const float speedLimit = 1.0f; // world units per second
    if (!alive)
        return;
    steering = Vec4(0.0f, 0.0f, 0.0f, 1.0f);
    ShipFlight::step(this, speedLimit, mass, &force, &steering);
    shotTimer = shotTimer + dt;
}

// Steering is replaced, never summed, and chasing is written by every planet in turn: the last
// writer of the update decides, so the chase (the player's ship comes after the planets) wins
// unless a later planet is still within its resume distance.
void EnemyShip::interact(SpaceObject* other) {
    const float avoidRadii = 3.0f;   // planet radii: closer steers away and stops the chase
    const float resumeRadii = 4.0f;  // planet radii: farther lets the chase resume
    const float chaseGain = 0.005f;  // steering per world unit of distance to the player
    const float fireInterval = 2.0f; // seconds since the last shot
    const float fireCone = 0.9f;     // cosine between heading and direction to the player
    const float fireRange = 6.0f;    // world units

    const int otherType = other->type();
    if (otherType == ObjectType::Planet) {
        Planet* planet = static_cast<Planet*>(other);
        float r;
        force += planet->pull(position, mass, &r);
        // At the very centre there is no way out to steer along.
        const float k = r < Planet::centreDistance ? 0.0f : 1.0f / r;
        if (r < planet->radius) {
            destroyBy(Blow::planet);
            SpaceObject::root->append(new Explosion(position));
        }
        if (r < avoidRadii * planet->radius) {
            steering = (position - planet->position).scaled(k);
            chasing = 0;
        }
        if (r > resumeRadii * planet->radius)
            chasing = 1;
    }
    if (otherType == ObjectType::PlayerShip) {
        const Vec4 d = other->position - position;
        const float r = d.length();
        const Vec4 u = d.scaled(1.0f / r);
        // In place: after every update the ship flies at speed 1, and forces only turn it.
        velocity.normalize();
        if (chasing == 1) {
            const float g = r * chaseGain;
            steering = Vec4(u.x * g, u.y * g, u.z * g, 1.0f);
        }
        if (shotTimer > fireInterval && u.dot(velocity) > fireCone && r < fireRange) {
            SpaceObject::root->append(new Photon(position, velocity, this));
            shotTimer = 0.0f;
        }
    }
}

void EnemyShip::draw() {
    const double degreesPerRadian = 57.297469361769856; // 180 / 3.1415
    glTranslatef(position.x, position.y, position.z);
    Vec4 h = velocity;
    h.normalize();
    // h x (0, 0, 1): turns the model's nose (+z) onto the heading. Written out rather than by
    // Vec4::cross, whose products with the zero lanes can give the axis zeros of the other sign.
    const Vec4 axis(h.y, -h.x, 0.0f, 0.0f);
    const float angle = static_cast<float>(std::acos(h.z) * -degreesPerRadian);
    glRotatef(angle, axis.x, axis.y, axis.z);

    // One call for the whole model, where one call a vertex costs a large model dearly; the
    // vertices reach the rasteriser as they do from glBegin and glEnd, so the pixels are the same.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
    glDrawArrays(GL_QUADS, 0, vertexCount);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}
