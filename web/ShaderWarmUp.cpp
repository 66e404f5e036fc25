// ShaderWarmUp: builds the browser GL emulation's shader programs for the game before its first
// frame.
#include "web/ShaderWarmUp.h"

#include "hud/GlStateScope.h"

#include <GL/gl.h>

namespace {

// What one of the game's draws hands the emulation, which keys its programs by these.
struct Combination {
    GLint textureMode; // texture environment with 2-D texturing on; 0 for texturing off
    bool normals;      // a normal with every vertex
    bool colours;      // a colour with every vertex
    bool texCoords;    // texture coordinates with every vertex
    GLenum primitive;  // points have a program of their own
};

// The star box, sprites and ships; the planets; the explosions; the heads-up lines and text; the
// heads-up display's closing point.
const Combination combinations[] = {
    {GL_REPLACE, false, false, true, GL_TRIANGLES},
    {GL_REPLACE, true, false, true, GL_TRIANGLES},
    {GL_MODULATE, false, true, true, GL_TRIANGLES},
    {0, false, false, false, GL_TRIANGLES},
    {0, false, false, false, GL_POINTS},
};

// One vertex, repeated: beyond the far plane with both matrices identity, so nothing of it
// reaches the rasteriser, and a triangle of it has no area anyway.
struct Vertex {
    GLfloat position[3]; // normalised device coordinates
    GLfloat normal[3];   // unit
    GLfloat texCoord[2]; // texture units
    GLubyte colour[4];   // red, green, blue, alpha
};

} // namespace

void ShaderWarmUp::run() {
    const Vertex hidden = {{0.0f, 0.0f, 2.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f}, {0, 0, 0, 0}};
    const Vertex vertices[3] = {hidden, hidden, hidden};
    const GLsizei stride = sizeof(Vertex); // bytes

    const GLboolean wasTextured = glIsEnabled(GL_TEXTURE_2D);
    GLint textureMode = GL_MODULATE;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &textureMode);
    const GlStateScope identity(GlStateScope::identityMatrices);
    for (const Combination& c : combinations) {
        // The emulation looks a program up again only after a change of state it watches, and
        // the primitive is not one of those: every array is switched off after each draw.
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, stride, vertices[0].position);
        if (c.textureMode != 0) {
            glEnable(GL_TEXTURE_2D);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, c.textureMode);
        } else {
            glDisable(GL_TEXTURE_2D);
        }
        if (c.normals) {
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(GL_FLOAT, stride, vertices[0].normal);
        }
        if (c.colours) {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_UNSIGNED_BYTE, stride, vertices[0].colour);
        }
        if (c.texCoords) {
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glTexCoordPointer(2, GL_FLOAT, stride, vertices[0].texCoord);
        }
        glDrawArrays(c.primitive, 0, 3);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }

    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, textureMode);
    if (wasTextured)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
}
