// Photon: a torpedo that flies straight, hits the first object on its path, and expires after 10 s.
#include "objects/Photon.h"

#include "core/HitCandidates.h"
#include "objects/Explosion.h"

namespace {
const float photonHalfSize = 0.3f; // world units, half the square's edge
} // namespace

Photon::Photon(const Vec4& position_, const Vec4& heading, SpaceObject* owner_)
    : Sprite(position_, photonHalfSize, "photon.bmp"), age(0.0f), owner(owner_) {
    velocity = heading.scaled(speedFactor);
}

void Photon::forgetOwner(SpaceObject* chain, const SpaceObject* owner) {
    for (SpaceObject* o = chain; o != nullptr; o = o->next)
        if (o->type() == ObjectType::Photon && static_cast<Photon*>(o)->owner == owner)
            static_cast<Photon*>(o)->owner = nullptr;
}

int Photon::type() const {
    return ObjectType::Photon;
}

// The move pass has already carried the photon forward, so the search looks one frame ahead:
// only a contact less than dt seconds away counts. The ship that fired it is never a target.
void Photon::update(float dt) {
    float limit = dt;
    Vec4 contact;
    SpaceObject* target =
        HitCandidates::nearestHit(this, SpaceObject::root, &limit, &contact, owner);
    if (target != nullptr) {
        kill();
        const int targetType = target->type();
        // The player's ship loses a life without an explosion; planets are never destroyed.
        if (targetType != ObjectType::PlayerShip)
            SpaceObject::root->append(new Explosion(contact));
        // A gone owner was an enemy ship: the player's ship is never swept.
        const bool playerShot = owner != nullptr && owner->type() == ObjectType::PlayerShip;
        if (targetType != ObjectType::Planet)
            target->destroyBy(playerShot ? Blow::playerPhoton : Blow::enemyPhoton);
    }
    age += dt;
    if (age > lifetime)
        kill();
}
