// SpaceObject: the base of everything in the scene, and a link of the one object list.
#include "core/SpaceObject.h"

#include <GL/gl.h>

#include <cmath>

SpaceObject* SpaceObject::root = nullptr;
int SpaceObject::liveCount = 0;

SpaceObject::SpaceObject(const Vec4& position_)
    : position(position_), velocity(), acceleration(), alive(1), radius(0.0f), next(nullptr),
      blow(Blow::none) {
    if (root == nullptr)
        root = this;
    ++liveCount;
}

SpaceObject::~SpaceObject() {
    --liveCount;
}

void SpaceObject::kill() {
    alive = 0;
}

void SpaceObject::destroyBy(int blow_) {
    if (alive)
        blow = blow_;
    kill();
}

void SpaceObject::interact(SpaceObject*) {}

void SpaceObject::update(float) {}

void SpaceObject::move(float dt) {
    if (!alive)
        return;
    const float h = dt * dt * 0.5f;
    const Vec4 displacement = velocity.scaled(dt) + acceleration.scaled(h);
    position += displacement;
    velocity += acceleration.scaled(dt);
}

void SpaceObject::limitSpeed(float maxSpeed) {
    const float speed = velocity.length();
    if (speed > maxSpeed) {
        const float shrink = maxSpeed / speed;
        velocity.x *= shrink;
        velocity.y *= shrink;
        velocity.z *= shrink;
    }
}

void SpaceObject::draw() {}

void SpaceObject::beginDraw() {
    glPushMatrix();
}

void SpaceObject::endDraw() {
    glPopMatrix();
}

void SpaceObject::deleteList() {
    SpaceObject* object = root;
    while (object != nullptr) {
        SpaceObject* following = object->next;
        delete object;
        object = following;
    }
    root = nullptr;
}

void SpaceObject::append(SpaceObject* obj) {
    SpaceObject* tail = this;
    while (tail->next != nullptr)
        tail = tail->next;
    tail->next = obj;
}

// Every walk reads next only after the call, so objects appended during a walk are reached by it.
void SpaceObject::interactChain(SpaceObject* chain) {
    for (SpaceObject* o = chain; o != nullptr; o = o->next)
        if (o != this)
            interact(o);
}

void SpaceObject::moveChain(float dt) {
    for (SpaceObject* o = this; o != nullptr; o = o->next)
        o->move(dt);
}

void SpaceObject::updateChain(float dt) {
    for (SpaceObject* o = this; o != nullptr; o = o->next)
        o->update(dt);
}

void SpaceObject::drawChain() {
    for (SpaceObject* o = this; o != nullptr; o = o->next) {
        o->beginDraw();
        o->draw();
        o->endDraw();
    }
}

// Swept spheres: the earliest time t >= 1e-5 s at which |p + t v| = rsum along straight-line
// motion.
int SpaceObject::sweepTest(SpaceObject* other, float* time, Vec4* contact) {
    const float minTime = 0.00001f; // seconds

    const float rsum = other->radius + radius;
    if (!(rsum > minRadiusSum))
        return 0;
    const Vec4 v = velocity - other->velocity;
    const Vec4 p = position - other->position;
    const float a = v.dot(v);
    const float b = 2.0f * p.dot(v);
    const float k = p.dot(p) - rsum * rsum;
    // Equal velocities: the distance never changes, so there is no moment of first contact.
    if (a == 0.0f)
        return 0;
    const double d = static_cast<double>(b) * b - 4.0 * a * k;
    if (d < 0.0)
        return 0;
    const double s = std::sqrt(d);
    float t1 = static_cast<float>((s - b) * 0.5 / a);
    float t2 = static_cast<float>((-b - s) * 0.5 / a);
    if (t1 < minTime)
        t1 = -minTime;
    if (t2 < minTime)
        t2 = -minTime;

    float t;
    if (t1 < 0.0f && t2 < 0.0f)
        return 0;
    if (t1 < 0.0f)
        t = t2;
    else if (t2 < 0.0f)
        t = t1;
    else
        t = (t1 < t2) ? t1 : t2;

    *time = t;
    const Vec4 pa = position + velocity.scaled(t);
    const Vec4 pb = other->position + other->velocity.scaled(t);
    const float wA = radius / (other->radius + radius);
    *contact = Vec4((1.0f - wA) * pa.x, (1.0f - wA) * pa.y, (1.0f - wA) * pa.z, 1.0f) +
               Vec4(wA * pb.x, wA * pb.y, wA * pb.z, 1.0f);
    return 1;
}

SpaceObject::HitSearch::HitSearch(SpaceObject* searcher_, float limit_, SpaceObject* ignore_)
    : searcher(searcher_), ignore(ignore_), limit(limit_), result(nullptr), time(0.0f), contact() {}

void SpaceObject::HitSearch::offer(SpaceObject* n) {
    if (n == searcher || n == ignore)
        return;
    float t;
    Vec4 point;
    if (!searcher->sweepTest(n, &t, &point))
        return;
    if (!(t < limit))
        return;
    if (result == nullptr || t <= time) {
        result = n;
        time = t;
        contact = point;
    }
}

SpaceObject* SpaceObject::HitSearch::finish(float* best, Vec4* point) const {
    if (result != nullptr) {
        *best = time;
        *point = contact;
    }
    return result;
}

// The earliest contact strictly before *best. Walking head to tail and keeping a later object on an
// equal time picks the same object as a tail-first search that replaces only on a strictly smaller
// time, without recursion as deep as the list is long.
SpaceObject* SpaceObject::nearestHit(SpaceObject* chain, float* best, Vec4* contact,
                                     SpaceObject* ignore) {
    HitSearch search(this, *best, ignore);
    for (SpaceObject* n = chain; n != nullptr; n = n->next)
        search.offer(n);
    return search.finish(best, contact);
}
