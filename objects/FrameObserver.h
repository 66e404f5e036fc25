// FrameObserver: something that follows the simulation from outside, like the sound or a recorder;
// it reads each simulated frame and never changes it.
#pragma once

class SpaceObject;
class PlayerShip;

class FrameObserver {
public:
    virtual ~FrameObserver() = default;

    // Called first in every simulated frame, before the controls take their keys, with the frame
    // time the frame was handed (before any limit), seconds.
    virtual void frameStarting(float) {}

    // Called after the update pass, before frameSimulated, once for each ship destroyed in this
    // frame: ObjectType::EnemyShip for an enemy ship of any kind (EnemyShip::of),
    // ObjectType::PlayerShip for the player's, and the Blow that did it.
    virtual void shipDestroyed(int, int) {}

    // Called once per frame after the update pass and before the sweep, so objects that died in
    // this frame (a photon that hit at once) are still there to be seen. Must not change anything
    // it is shown.
    virtual void frameSimulated(const SpaceObject* sceneRoot, const PlayerShip* player) = 0;

    // Called last in every simulated frame, after the sweep: the state the next frame starts from.
    virtual void frameEnded(const SpaceObject*, const PlayerShip*) {}
};
