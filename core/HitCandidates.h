// HitCandidates: the objects of the list that a searcher of radius 0 can hit, kept for one update
// pass so that each photon's search costs what the few solid objects cost, not the whole list.
#pragma once

#include <vector>

class SpaceObject;
class Vec4;

class HitCandidates {
public:
    // The candidates of the update pass now running, or null outside one.
    static HitCandidates* active;

    // Collects the candidates of chain and makes this the active set until it is destroyed.
    explicit HitCandidates(SpaceObject* chain);
    ~HitCandidates();
    HitCandidates(const HitCandidates&) = delete;
    HitCandidates& operator=(const HitCandidates&) = delete;

    // The same object, time and contact as searcher->nearestHit(chain, best, contact, ignore).
    // Only the active set's candidates are tried when they are known to be all that can be hit;
    // otherwise the whole chain is walked.
    static SpaceObject* nearestHit(SpaceObject* searcher, SpaceObject* chain, float* best,
                                   Vec4* contact, SpaceObject* ignore);

private:
    SpaceObject* chain;                   // the list the candidates were collected from
    SpaceObject* tail;                    // the last object looked at; later ones are appended
    std::vector<SpaceObject*> candidates; // objects of radius above the threshold, in list order

    void catchUp();
    SpaceObject* search(SpaceObject* searcher, float* best, Vec4* contact, SpaceObject* ignore);
};
