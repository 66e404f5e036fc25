// Micro-benchmarks of the object core: vector arithmetic and the swept-sphere search.
#include "core/HitCandidates.h"
#include "core/SpaceObject.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Inherits SpaceObject's constructors and adds only a type number, so the timings below are of the
// base class's own code.
class BenchObject : public SpaceObject {
public:
    using SpaceObject::SpaceObject;
    int type() const override { return 9; }
};

void vec4Add(benchmark::State& state) {
    Vec4 a(1, 2, 3, 4), b(0.5f, 0.25f, 0.125f, 1);
    for (auto _ : state) {
        // The sum carries over from pass to pass, so each addition depends on the one before.
        a += b;
        benchmark::DoNotOptimize(a);
    }
}
BENCHMARK(vec4Add);

void vec4Cross(benchmark::State& state) {
    Vec4 a(1, 2, 3, 4), b(0.5f, -0.25f, 0.125f, 1);
    for (auto _ : state) {
        // Makes the compiler assume a may have changed; otherwise it could compute the product
        // once, outside the loop.
        benchmark::DoNotOptimize(a);
        Vec4 c = a.cross(b);
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(vec4Cross);

void vec4Normalize(benchmark::State& state) {
    Vec4 a(1, 2, 3, 4);
    for (auto _ : state) {
        // normalize() works in place, so each pass needs a fresh copy or it would measure a vector
        // already of unit length.
        Vec4 c = a;
        benchmark::DoNotOptimize(c);
        c.normalize();
        benchmark::DoNotOptimize(c);
    }
}
BENCHMARK(vec4Normalize);

void sweepTest(benchmark::State& state) {
    SpaceObject::root = nullptr;
    // The centres pass 0.1 apart, within the radii's sum of 0.6, so with b at rest the spheres
    // touch after a has moved about 1.41.
    BenchObject a(Vec4(-2, 0.1f, 0, 1)), b(Vec4(0, 0, 0, 1));
    a.velocity = Vec4(1, 0, 0, 1);
    a.radius = 0.1f;
    b.radius = 0.5f;
    float t;
    Vec4 contact;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a.sweepTest(&b, &t, &contact));
        benchmark::DoNotOptimize(contact);
    }
    // Both objects are locals about to go, and root must not outlive them.
    SpaceObject::root = nullptr;
}
BENCHMARK(sweepTest);

// n objects scattered through the star box, moving; solid(i) says whether object i has a radius.
template <class Solid> std::vector<BenchObject*> scatter(int n, const Solid& solid) {
    SpaceObject::root = nullptr;
    std::vector<BenchObject*> objects;
    // The fixed seed gives repeated calls of one benchmark the same scene.
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // Drops the generator's weak low bits and maps 0..65535 onto -1..1.
        return static_cast<float>((seed >> 8) & 0xffff) / 65535.0f * 2.0f - 1.0f;
    };
    for (int i = 0; i < n; ++i) {
        auto* o = new BenchObject(Vec4(next() * 20, next() * 20, next() * 20, 1));
        o->velocity = Vec4(next(), next(), next(), 1);
        o->radius = solid(i) ? 0.4f : 0.0f;
        // Relies on the constructor making the first object root while root is null; appending
        // that one would link it to itself.
        if (SpaceObject::root != o)
            SpaceObject::root->append(o);
        objects.push_back(o);
    }
    return objects;
}

void release(std::vector<BenchObject*>& objects) {
    for (BenchObject* o : objects)
        delete o;
    SpaceObject::root = nullptr;
}

// A photon searching a list of n objects scattered through the star box, about a third of them in
// reach.
void nearestHit(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<BenchObject*> objects = scatter(n, [](int i) { return i % 3 == 0; });
    BenchObject photon(Vec4(0, 0, 0, 1));
    photon.velocity = Vec4(3, 0, 0, 1);
    for (auto _ : state) {
        // Passed by pointer and may come back changed, so each pass starts from the full limit
        // again.
        float best = 0.016f;
        Vec4 contact;
        benchmark::DoNotOptimize(photon.nearestHit(SpaceObject::root, &best, &contact, nullptr));
    }
    state.SetComplexityN(n);
    release(objects);
}
BENCHMARK(nearestHit)->Arg(14)->Arg(300)->Arg(1000)->Complexity(benchmark::oN);

// The game's case through the kept candidates: 14 solid objects, the rest photons of radius 0.
void candidateHit(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<BenchObject*> objects = scatter(n, [](int i) { return i < 14; });
    BenchObject photon(Vec4(0, 0, 0, 1));
    photon.velocity = Vec4(3, 0, 0, 1);
    // Built once scatter() has set the radii, and outside the loop, so its cost is not timed.
    HitCandidates candidates(SpaceObject::root);
    for (auto _ : state) {
        float best = 0.016f;
        Vec4 contact;
        benchmark::DoNotOptimize(
            HitCandidates::nearestHit(&photon, SpaceObject::root, &best, &contact, nullptr));
    }
    state.SetComplexityN(n);
    release(objects);
}
// Fitted to constant time: the solid objects stay at 14 while n grows to 1000.
BENCHMARK(candidateHit)->Arg(14)->Arg(300)->Arg(1000)->Complexity(benchmark::o1);

} // namespace
