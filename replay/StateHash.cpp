// StateHash: a 64-bit hash of everything the simulation carries from one frame to the next.
#include "replay/StateHash.h"

#include "core/ObjectType.h"
#include "core/Random.h"
#include "core/SpaceObject.h"
#include "objects/EnemyShip.h"
#include "objects/Particle.h"
#include "objects/ParticleSystem.h"
#include "objects/Photon.h"
#include "objects/Planet.h"
#include "objects/PlayerShip.h"
#include "replay/Fnv1a.h"

namespace {

void addVec(Fnv1a& h, const Vec4& v) {
    h.addFloat(v.x);
    h.addFloat(v.y);
    h.addFloat(v.z);
    h.addFloat(v.w);
}

// A photon's owner is known by where it stands in the list, or -1 once it has been swept out.
std::int32_t indexOf(const SpaceObject* root, const SpaceObject* wanted) {
    // A null wanted also gives -1, since the loop stops before comparing a null object.
    std::int32_t index = 0;
    for (const SpaceObject* o = root; o != nullptr; o = o->next, ++index)
        if (o == wanted)
            return index;
    return -1;
}

} // namespace

// The fields and their order define the hash, so changing either makes it disagree with the hashes
// in existing replays. Keys are hashed as the numbers given, not as on or off; ReplayRecorder
// passes a copy reduced to 0 and 1, and hashes to be compared need the same form.
std::uint64_t StateHash::of(const SpaceObject* root, const PlayerShip* player, const int* keys,
                            int keyCount) {
    Fnv1a h;
    std::int32_t count = 0;
    // The walk follows list order, so the same objects linked in another order are hashed in a
    // different sequence.
    for (const SpaceObject* o = root; o != nullptr; o = o->next, ++count) {
        // type() asks nothing of the object but is not declared const.
        const int type = const_cast<SpaceObject*>(o)->type();
        // The type goes in first because it decides which extra fields follow the common ones.
        h.addInt(type);
        addVec(h, o->position);
        addVec(h, o->velocity);
        addVec(h, o->acceleration);
        h.addInt(o->alive);
        h.addFloat(o->radius);
        if (type == ObjectType::Planet) {
            const Planet* p = static_cast<const Planet*>(o);
            h.addFloat(p->mass);
            h.addFloat(p->spinAngle);
            h.addFloat(p->spinRate);
            h.addFloat(p->orbitAngle);
            h.addFloat(p->orbitRate);
            h.addFloat(p->orbitRadius);
        } else if (const EnemyShip* e = EnemyShip::of(o)) {
            h.addFloat(e->mass);
            addVec(h, e->force);
            addVec(h, e->steering);
            h.addInt(e->chasing);
            h.addFloat(e->shotTimer);
        } else if (type == ObjectType::PlayerShip) {
            const PlayerShip* s = static_cast<const PlayerShip*>(o);
            addVec(h, s->up);
            h.addInt(s->lives);
            h.addFloat(s->mass);
            addVec(h, s->force);
            addVec(h, s->thrust);
        } else if (type == ObjectType::Photon) {
            const Photon* p = static_cast<const Photon*>(o);
            h.addFloat(p->halfSize);
            h.addFloat(p->age);
            // The owner's place in the list is used because its address can differ from run to
            // run.
            h.addInt(indexOf(root, p->owner));
        } else if (type == ObjectType::Explosion) {
            const ParticleSystem* s = static_cast<const ParticleSystem*>(o);
            for (const Particle* p = s->particles; p != nullptr; p = p->next) {
                addVec(h, p->position);
                addVec(h, p->velocity);
                addVec(h, p->acceleration);
                h.addFloat(p->life);
                h.addFloat(p->size);
                h.addFloat(p->growth);
                addVec(h, p->color);
                addVec(h, p->colorRate);
            }
            // Explosions hold varying numbers of particles, so this marks where one's particles
            // stop and the next object starts.
            h.addInt(-1); // the particles' end
        }
    }
    // The count is known only after the walk; an empty list adds 0.
    h.addInt(count);
    // Gives -1 when the player is null or not in the list.
    h.addInt(indexOf(root, player));
    for (int k = 0; k < keyCount; ++k)
        h.addInt(keys[k]);
    // The generator's state is included so that two games with equal objects but different random
    // numbers ahead are told apart.
    const std::uint32_t seed = Random::state();
    h.addInt(static_cast<std::int32_t>(seed));
    return h.value;
}
