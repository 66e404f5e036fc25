// GlStateScope: GL state a drawing sets for itself, put back when the scope ends.
#pragma once

#include <cstddef>
#include <initializer_list>

class GlStateScope {
public:
    // The capabilities a drawing turns on or off for itself. Between drawings the scene's standing
    // state holds: depth test on, blend off.
    enum Cap { depthTest, blend, capCount };
    struct Setting {
        Cap cap;
        bool on;
    };
    enum Matrices {
        keepMatrices,
        // Both matrices pushed and the window mapped to 0..1 on either axis, as everything drawn
        // over the scene places itself; the projection matrix is the current one in the scope.
        overlayMatrices,
        // Both matrices pushed and made identity, the model-view one current: drawing straight in
        // the device's coordinates, as the warm-ups draw out of sight.
        identityMatrices,
    };

    explicit GlStateScope(std::initializer_list<Setting> settings,
                          Matrices matrices = keepMatrices);
    explicit GlStateScope(Matrices matrices) : GlStateScope({}, matrices) {}
    ~GlStateScope();
    GlStateScope(const GlStateScope&) = delete;
    GlStateScope& operator=(const GlStateScope&) = delete;

    // Sets the scene's standing state, once a context is made.
    static void standScene();

private:
    Setting before[capCount]; // each cap as the scope around this one had it, put back in reverse
    std::size_t count = 0;
    bool pushed;
};
