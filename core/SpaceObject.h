// SpaceObject: the base of everything in the scene, and a link of the one object list.
#pragma once

#include "core/Blow.h"
#include "core/ObjectType.h"
#include "core/Vec4.h"

class SpaceObject {
public:
    Vec4 position;     // world units
    Vec4 velocity;     // world units per second
    Vec4 acceleration; // world units per second squared
    int alive;         // 1 until killed; dead objects are swept out by the frame cycle
    float radius;      // collision radius, world units
    SpaceObject* next; // next object of the list, null at the tail
    int blow;          // a Blow: what destroyed it, set by the one that did; read by watchers only

    // The first object ever constructed: head of the object list.
    static SpaceObject* root;
    static int liveCount; // objects made and not yet deleted

    // Spheres whose radii sum to no more than this never collide.
    static constexpr float minRadiusSum = 0.00001f; // world units

    // A nearest-hit search under way: objects are offered in list order, and the earliest contact
    // strictly before limit is kept, a later object winning a tie.
    struct HitSearch {
        SpaceObject* searcher; // the object whose path is swept
        SpaceObject* ignore;   // never a candidate; may be null
        float limit;           // seconds: contacts at or after it do not count
        SpaceObject* result;   // the object kept so far, or null
        float time;            // seconds from now to the contact with result
        Vec4 contact;          // world units, the point of contact with result

        HitSearch(SpaceObject* searcher, float limit, SpaceObject* ignore);
        void offer(SpaceObject* n);
        // Writes the kept time and contact when there is a result, and returns it.
        SpaceObject* finish(float* best, Vec4* point) const;
    };

    explicit SpaceObject(const Vec4& position);

    virtual void kill();
    // Kills through kill, first telling what did it; a second blow to the dead keeps the first.
    void destroyBy(int blow);
    // One of ObjectType's numbers for the game's own kinds.
    virtual int type() const = 0;
    virtual void interact(SpaceObject* other);
    virtual int sweepTest(SpaceObject* other, float* time, Vec4* contact);
    virtual void update(float dt);
    virtual void move(float dt);
    virtual void draw();
    virtual void beginDraw();
    virtual void endDraw();
    virtual ~SpaceObject();

    // Scales a velocity faster than maxSpeed down to it; w is kept.
    void limitSpeed(float maxSpeed);

    void append(SpaceObject* obj);
    // Deletes every object of the list from root on and empties it.
    static void deleteList();
    void interactChain(SpaceObject* chain);
    void moveChain(float dt);
    void updateChain(float dt);
    void drawChain();
    SpaceObject* nearestHit(SpaceObject* chain, float* best, Vec4* contact, SpaceObject* ignore);
};
