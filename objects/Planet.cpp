// Planet: a textured sphere that spins and orbits the origin in the z = 0 plane; the sun is one
// too.
#include "objects/Planet.h"

#include <GL/glu.h>

#include <cmath>
#include <cstring>

Planet::Planet(const Vec4& position_, float radius_, const char* imageFile)
    : TexturedObject(position_, imageFile), quadric(nullptr), name(nameOf(imageFile)) {
    const float minOrbitRadius = 0.00001f; // world units; closer to the origin only spins
    const float orbitScale = 100.0f;       // degrees per second at an orbit radius of 1
    const float spinRateDefault = 5.0f;    // degrees per second

    radius = radius_;
    mass = radius * radius * radius;
    spinAngle = 0.0f;
    orbitAngle = 0.0f;
    orbitRadius =
        std::sqrt(position.x * position.x + position.y * position.y + position.z * position.z);
    if (orbitRadius > minOrbitRadius) {
        const float inverse = 1.0f / orbitRadius;
        orbitRate = orbitScale * (inverse * inverse * inverse);
    } else {
        orbitRate = 0.0f;
    }
    spinRate = spinRateDefault;
    quadric = gluNewQuadric();
    if (quadric != nullptr)
        gluQuadricTexture(quadric, GL_TRUE);
}

const char* Planet::nameOf(const char* imageFile) {
    static const struct {
        const char* file;
        const char* name;
    } bodies[] = {{"fire.bmp", "the sun"},
                  {"neptun.bmp", "Neptune"},
                  {"earth.bmp", "Earth"},
                  {"moon.bmp", "the Moon"},
                  {"mars.bmp", "Mars"}};
    for (const auto& body : bodies)
        if (imageFile != nullptr && std::strcmp(imageFile, body.file) == 0)
            return body.name;
    return "a planet";
}

Planet::~Planet() {
    if (quadric != nullptr)
        gluDeleteQuadric(quadric);
}

int Planet::type() const {
    return ObjectType::Planet;
}

Vec4 Planet::pull(const Vec4& from, float bodyMass, float* distance) const {
    const float gravityConstant = 1.0f; // G of F = G m M / r^2
    const Vec4 d = position - from;
    const float r = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const float k = r < centreDistance ? 0.0f : 1.0f / r;
    *distance = r;
    return Vec4(d.x * gravityConstant * bodyMass * mass * k * k * k,
                d.y * gravityConstant * bodyMass * mass * k * k * k,
                d.z * gravityConstant * bodyMass * mass * k * k * k, 1.0f);
}

void Planet::move(float dt) {
    const float fullTurn = 360.0f;                       // degrees
    const double radiansPerDegree = 0.01745277777777778; // 3.1415 / 180

    spinAngle = spinAngle + spinRate * dt;
    if (spinAngle > fullTurn)
        spinAngle -= fullTurn;
    orbitAngle = orbitAngle + orbitRate * dt;
    if (orbitAngle > fullTurn)
        orbitAngle -= fullTurn;
    const double a = orbitAngle * radiansPerDegree;
    position.x = static_cast<float>(orbitRadius * std::cos(a));
    position.y = static_cast<float>(orbitRadius * std::sin(a));
    position.z = 0.0f;
}

void Planet::draw() {
    const int slices = 16;
    const int stacks = 10;
    // Without a quadric (GLU out of memory) the planet still orbits and collides, it is just not
    // seen.
    if (quadric == nullptr)
        return;
    glRotatef(orbitAngle, 0.0f, 0.0f, 1.0f);
    glTranslatef(orbitRadius, 0.0f, 0.0f);
    glRotatef(spinAngle, 0.0f, 0.0f, 1.0f);
    gluSphere(quadric, radius, slices, stacks);
}
