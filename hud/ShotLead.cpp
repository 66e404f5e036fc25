// ShotLead: where a photon fired now from the player's ship meets a ship that keeps its course.
#include "hud/ShotLead.h"

#include "objects/Photon.h"

#include <cmath>

// Facing a, the photon is at shipPosition + v a (1 + k t) after t seconds, v the ship's speed and
// k the speed factor: a shot from the ship's place that left 1/k seconds early. It meets the target
// where the target's distance from the ship's place, |d + u t|, equals v (1 + k t): a quadratic
// in t whose smallest root at or after now is the first meeting.
bool ShotLead::meet(const Vec4& shipPosition, const Vec4& shipVelocity, const Vec4& targetPosition,
                    const Vec4& targetVelocity, float* seconds, Vec4* point) {
    const double v = std::sqrt(static_cast<double>(shipVelocity.x) * shipVelocity.x +
                               static_cast<double>(shipVelocity.y) * shipVelocity.y +
                               static_cast<double>(shipVelocity.z) * shipVelocity.z);
    if (v < slowestShip)
        return false;
    const double k = Photon::speedFactor;
    const double d[3] = {static_cast<double>(targetPosition.x) - shipPosition.x,
                         static_cast<double>(targetPosition.y) - shipPosition.y,
                         static_cast<double>(targetPosition.z) - shipPosition.z};
    const double u[3] = {targetVelocity.x, targetVelocity.y, targetVelocity.z};
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double du = d[0] * u[0] + d[1] * u[1] + d[2] * u[2];
    const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
    // a t^2 + b t + c = 0
    const double a = uu - v * v * k * k;
    const double b = 2.0 * (du - v * v * k);
    const double c = dd - v * v;
    double t = -1.0;
    if (std::fabs(a) < 1e-12) {
        if (b != 0.0)
            t = -c / b;
    } else {
        const double discriminant = b * b - 4.0 * a * c;
        if (discriminant < 0.0)
            return false;
        const double root = std::sqrt(discriminant);
        const double t1 = (-b - root) / (2.0 * a), t2 = (-b + root) / (2.0 * a);
        const double early = std::fmin(t1, t2), late = std::fmax(t1, t2);
        t = early >= 0.0 ? early : late;
    }
    if (!(t >= 0.0) || t > Photon::lifetime)
        return false;
    *seconds = static_cast<float>(t);
    *point = Vec4(static_cast<float>(targetPosition.x + u[0] * t),
                  static_cast<float>(targetPosition.y + u[1] * t),
                  static_cast<float>(targetPosition.z + u[2] * t), 1.0f);
    return true;
}
