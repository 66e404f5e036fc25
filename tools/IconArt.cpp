// IconArt: the game's icon, the burning sun in its corona, painted at any size.
#include "IconArt.h"

#include "Vec3.h"

#include <algorithm>
#include <cmath>

namespace {

const double pi = 3.14159265358979323846;
const double discRadius = 0.74;   // of the icon's half width
const double coronaFalloff = 9.0; // per half width: how fast the glow fades outside the disc
const int samplesPerSide = 4;     // supersamples along each side of a pixel
const Rgb coronaColour(1.0, 0.55, 0.12);

// The sun's colour where the view ray meets its surface, with the limb darkened.
Rgb surface(const Image& map, const Vec3& normal) {
    // The spin axis points up the icon, and the map's longitude 0 faces the viewer.
    const Vec3 p(normal.z, normal.x, normal.y);
    double lon = std::atan2(p.y, p.x);
    if (lon < 0)
        lon += 2.0 * pi;
    const double lat = std::asin(std::max(-1.0, std::min(1.0, p.z)));
    const int x = static_cast<int>(lon / (2.0 * pi) * map.width());
    const int y = static_cast<int>((lat / pi + 0.5) * map.height());
    const double limb = 0.55 + 0.45 * std::pow(normal.z, 0.6);
    // The map alone reads as dark orange when small; lift it towards the bright yellow of its
    // hottest parts.
    return Rgb::mix(map.get(x, std::min(y, map.height() - 1)), Rgb(1.0, 0.93, 0.55), 0.25) * limb;
}

} // namespace

std::vector<std::uint8_t> IconArt::sun(const Image& sunMap, int size) {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    const int n = samplesPerSide;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            Rgb premultiplied;
            double alpha = 0;
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx) {
                    // -1..1 across the icon, y up.
                    const double u = ((px + (sx + 0.5) / n) / size) * 2.0 - 1.0;
                    const double v = 1.0 - ((py + (sy + 0.5) / n) / size) * 2.0;
                    const double r = std::sqrt(u * u + v * v);
                    if (r < discRadius) {
                        const double x = u / discRadius, y = v / discRadius;
                        const Vec3 normal(x, y, std::sqrt(std::max(0.0, 1.0 - x * x - y * y)));
                        premultiplied += surface(sunMap, normal);
                        alpha += 1.0;
                    } else if (r < 1.0) {
                        // Fades to nothing at the icon's edge, so no square shows.
                        const double edge = (1.0 - r) / (1.0 - discRadius);
                        const double a = std::exp(-coronaFalloff * (r - discRadius)) * edge;
                        premultiplied += coronaColour * a;
                        alpha += a;
                    }
                }
            const size_t at = (static_cast<size_t>(py) * size + px) * 4;
            const double samples = n * n;
            const Rgb colour = alpha > 0 ? premultiplied * (1.0 / alpha) : Rgb();
            rgba[at] = Rgb::toByte(colour.r);
            rgba[at + 1] = Rgb::toByte(colour.g);
            rgba[at + 2] = Rgb::toByte(colour.b);
            rgba[at + 3] = Rgb::toByte(alpha / samples);
        }
    return rgba;
}
