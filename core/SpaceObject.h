// SpaceObject: the base of everything in the scene, and a link of the one object list.
#pragma once

#include "core/Vec4.h"

class SpaceObject {
public:
    Vec4 position;     // world units
    Vec4 velocity;     // world units per second
    Vec4 acceleration; // world units per second squared
    int alive;         // 1 until killed; dead objects are swept out by the frame cycle
    float radius;      // collision radius, world units
    SpaceObject* next; // next object of the list, null at the tail

    // The first object ever constructed: head of the object list.
    static SpaceObject* root;

    explicit SpaceObject(const Vec4& position);

    virtual void kill();
    virtual int type() = 0;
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
