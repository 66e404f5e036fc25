// HitCandidates: the objects of the list that a searcher of radius 0 can hit, kept for one update
// pass so that each photon's search costs what the few solid objects cost, not the whole list.
#include "core/HitCandidates.h"

#include "core/SpaceObject.h"

HitCandidates* HitCandidates::active = nullptr;

HitCandidates::HitCandidates(SpaceObject* chain_) : chain(chain_), tail(nullptr) {
    catchUp();
    active = this;
}

HitCandidates::~HitCandidates() {
    if (active == this)
        active = nullptr;
}

// Objects are only ever appended at the tail during a pass, so resuming from the last object seen
// finds every newcomer; no kind changes its radius once it is in the list.
void HitCandidates::catchUp() {
    SpaceObject* o = tail == nullptr ? chain : tail->next;
    for (; o != nullptr; o = o->next) {
        // A searcher of radius 0 reaches the sum of radii only with the object's own radius.
        if (o->radius > SpaceObject::minRadiusSum)
            candidates.push_back(o);
        tail = o;
    }
}

SpaceObject* HitCandidates::search(SpaceObject* searcher, float* best, Vec4* contact,
                                   SpaceObject* ignore) {
    catchUp();
    SpaceObject::HitSearch hits(searcher, *best, ignore);
    for (SpaceObject* candidate : candidates)
        hits.offer(candidate);
    return hits.finish(best, contact);
}

SpaceObject* HitCandidates::nearestHit(SpaceObject* searcher, SpaceObject* chain, float* best,
                                       Vec4* contact, SpaceObject* ignore) {
    if (active != nullptr && active->chain == chain && searcher->radius == 0.0f)
        return active->search(searcher, best, contact, ignore);
    return searcher->nearestHit(chain, best, contact, ignore);
}
