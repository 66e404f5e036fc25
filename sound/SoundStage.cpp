// SoundStage: the game's sound. It watches every simulated frame, notices what began there (shots,
// explosions, the ship's death, respawn and thrust) and plays it placed around the player's ship.
#include "sound/SoundStage.h"

#include "objects/Photon.h"
#include "objects/PlayerShip.h"
#include "sound/AudioDevice.h"

#include <AL/al.h>

#include <algorithm>
#include <cstdio>

namespace {

const int thrustVoice = 0;       // the one reserved voice: thrust bursts never pile up
const float listenerGain = 0.8f; // linear; leaves headroom when many sounds meet
const float smallLength = 1e-6f; // world units; shorter directions keep the last orientation

} // namespace

SoundStage::SoundStage(const std::string& folder_) : folder(folder_) {}

SoundStage::~SoundStage() {
    stop();
}

bool SoundStage::start() {
    if (running())
        return true;
    device.reset(new AudioDevice());
    if (!device->open()) {
        device.reset();
        std::fprintf(stderr, "No audio device: playing without sound\n");
        return false;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alSpeedOfSound(speedOfSound);
    alDopplerFactor(1.0f);
    alListenerf(AL_GAIN, listenerGain * masterVolume);
    bank.reset(new SoundBank(folder));
    const int deviceVoices = device->monoSources();
    pool.reset(
        new SourcePool(deviceVoices > 0 ? deviceVoices : SourcePool::maxSources, 1, attenuation));
    heard.clear();
    playerWasAlive = -1;
    return true;
}

void SoundStage::stop() {
    pool.reset();
    bank.reset();
    device.reset();
    heard.clear();
}

void SoundStage::pause() {
    if (running())
        pool->pauseAll();
}

void SoundStage::resume() {
    if (running())
        pool->resumeAll();
}

// The old objects are freed, so their addresses may come back for new ones that must be heard;
// and the new ship's first frame is a start, not a respawn.
void SoundStage::newScene() {
    if (running())
        pool->stopAll();
    heard.clear();
    pending.clear();
    playerWasAlive = -1;
}

void SoundStage::setVolume(float fraction) {
    masterVolume = std::min(1.0f, std::max(0.0f, fraction));
    if (running())
        alListenerf(AL_GAIN, listenerGain * masterVolume);
}

void SoundStage::frameSimulated(const SpaceObject* sceneRoot, const PlayerShip* player) {
    if (!running() || player == nullptr)
        return;
    placeListener(*player);

    if (playerWasAlive == 1 && !player->alive)
        playOnShip(SoundBank::Death);
    else if (playerWasAlive == 0 && player->alive)
        playOnShip(SoundBank::Respawn);
    playerWasAlive = player->alive ? 1 : 0;
    // Controls leave a non-zero thrust in the frames a thrust key acted, and in a respawn frame,
    // which applies the thrust of the frame of death once more.
    if (player->alive && player->thrust.length() > 0.0f) {
        if (pool->reservedCount() > 0) {
            ++noticedCount[SoundBank::Thrust];
            if (!pool->busy(thrustVoice)) {
                SourcePool::Placement onShip;
                onShip.relative = true;
                pool->playOn(thrustVoice, bank->buffer(SoundBank::Thrust), onShip, 1.0f);
            }
        } else {
            playOnShip(SoundBank::Thrust); // a device of one voice shares it
        }
    }

    // A photon or explosion not heard before began in this frame. Dead ones are dropped from the
    // record, since the sweep deletes them next and their addresses may be reused.
    stillHere.clear();
    for (const SpaceObject* o = sceneRoot; o != nullptr; o = o->next) {
        SoundBank::Cue cue;
        const int kind = o->type();
        if (kind == ObjectType::Photon)
            cue = static_cast<const Photon*>(o)->owner == player ? SoundBank::PlayerShot
                                                                 : SoundBank::EnemyShot;
        else if (kind == ObjectType::Explosion)
            cue = SoundBank::Explosion;
        else
            continue;
        if (!std::binary_search(heard.begin(), heard.end(), o))
            notice(cue, o->position, o->velocity);
        if (o->alive)
            stillHere.push_back(o);
    }
    std::sort(stillHere.begin(), stillHere.end());
    heard.swap(stillHere);
    playPending();
}

void SoundStage::placeListener(const PlayerShip& player) {
    listenerPosition = player.position;
    alListener3f(AL_POSITION, player.position.x, player.position.y, player.position.z);
    alListener3f(AL_VELOCITY, player.velocity.x, player.velocity.y, player.velocity.z);
    // The camera looks along the velocity; at rest, or facing straight along up, the ears keep
    // the last orientation, as OpenAL has no use for a degenerate one.
    const Vec4& v = player.velocity;
    const Vec4& up = player.up;
    const float speed = v.length();
    const Vec4 side = v.cross(up);
    if (speed < smallLength || side.length() < smallLength * speed)
        return;
    const float orientation[6] = {v.x / speed, v.y / speed, v.z / speed, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

void SoundStage::notice(SoundBank::Cue cue, const Vec4& position, const Vec4& velocity) {
    ++noticedCount[cue];
    if (bank->buffer(cue) == 0)
        return;
    Pending p;
    p.cue = cue;
    p.where.position = position;
    p.where.velocity = velocity;
    p.loudness = attenuation.gainAt((position - listenerPosition).length());
    pending.push_back(p);
}

// When more sounds begin in one frame than there are voices, only the loudest can be heard, so
// only they are offered to the pool: a frame's sound work stays bounded however busy the scene.
void SoundStage::playPending() {
    const size_t voices = size_t(pool->size() - pool->reservedCount());
    if (pending.size() > voices) {
        std::partial_sort(
            pending.begin(), pending.begin() + long(voices), pending.end(),
            [](const Pending& a, const Pending& b) { return a.loudness > b.loudness; });
        pending.resize(voices);
    }
    for (const Pending& p : pending)
        pool->play(bank->buffer(p.cue), p.where, p.loudness);
    pending.clear();
}

void SoundStage::playOnShip(SoundBank::Cue cue) {
    ++noticedCount[cue];
    if (bank->buffer(cue) == 0)
        return;
    SourcePool::Placement onShip;
    onShip.relative = true;
    pool->play(bank->buffer(cue), onShip, 1.0f);
}
