#include "app/SceneView.h"
#include "objects/EnemyShip.h"
#include "objects/Explosion.h"
#include "objects/Photon.h"
#include "objects/Planet.h"
#include "objects/PlayerShip.h"
#include "objects/StarBox.h"
#include "support/SceneFixture.h"

#include <cmath>
#include <cstring>

namespace {

// A ship that can also draw itself one call a vertex, the way the game drew ships before it used
// vertex arrays, or not at all.
class ReferenceShip : public EnemyShip {
public:
    enum class Mode { arrays, immediate, hidden };
    static Mode mode;

    using EnemyShip::EnemyShip;
    void draw() override {
        if (mode == Mode::arrays) {
            EnemyShip::draw();
            return;
        }
        if (mode == Mode::hidden)
            return;
        glTranslatef(position.x, position.y, position.z);
        Vec4 h = velocity;
        h.normalize();
        glRotatef(static_cast<float>(std::acos(h.z) * -57.297469361769856), h.y, -h.x, 0.0f);
        glBegin(GL_QUADS);
        for (int i = 0; i < vertexCount; ++i) {
            glTexCoord2f(texCoords[2 * i], texCoords[2 * i + 1]);
            glVertex3f(vertices[3 * i], vertices[3 * i + 1], vertices[3 * i + 2]);
        }
        glEnd();
    }
};
ReferenceShip::Mode ReferenceShip::mode = ReferenceShip::Mode::arrays;

class ScenePixelsTest : public SceneFixture {};

std::vector<unsigned char> renderFrame(SceneView& view, ReferenceShip::Mode mode) {
    ReferenceShip::mode = mode;
    view.render();
    std::vector<unsigned char> rgb(400 * 400 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Mesa keeps the back buffer through the swap; the count of ship pixels in the test shows that
    // what is compared is the drawn frame.
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 400, 400, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
}

// A fixed moment of play with every kind of object, ships near the middle and at the edges of the
// 400 x 400 picture: ships drawn from vertex arrays give the same bytes as one call a vertex.
TEST_F(ScenePixelsTest, ShipsFromVertexArraysLeaveEveryPixelAsItWas) {
    SceneView view(400, 400, "Kestrion");
    view.sceneRoot = SpaceObject::root;
    add(new StarBox("stars.bmp"));
    const struct {
        Vec4 position, velocity;
    } ships[] = {
        {Vec4(0, 0, 7.5f, 1), Vec4(0.1f, 0.2f, 0.3f, 1)},
        {Vec4(1.2f, -0.6f, 7, 1), Vec4(-0.7f, 0.1f, 0.2f, 1)},
        {Vec4(-1.8f, 0.9f, 6.5f, 1), Vec4(0.3f, -0.4f, -0.8f, 1)},
        {Vec4(2.45f, 1.9f, 6.6f, 1), Vec4(0, 1, 0, 1)},     // at the right edge
        {Vec4(-0.4f, -2.3f, 6.8f, 1), Vec4(1, 0, 0.1f, 1)}, // at the bottom edge
        {Vec4(0.6f, 0.5f, 4, 1), Vec4(0, 0, 1, 1)},
    };
    for (const auto& s : ships) {
        ReferenceShip* ship = add(new ReferenceShip(s.position));
        ship->velocity = s.velocity;
    }
    add(new Planet(Vec4(0, 0, 0, 1), 1.0f, "fire.bmp"));
    add(new Planet(Vec4(3, 0, 0, 1), 0.4f, "neptun.bmp"));
    view.player = add(new PlayerShip(Vec4(0, 0, 9, 1)));
    add(new Photon(Vec4(0.3f, 0.2f, 7.2f, 1), Vec4(0, 0, -1, 1), view.player));
    add(new Explosion(Vec4(-0.8f, -0.5f, 6, 1)));

    const std::vector<unsigned char> arrays = renderFrame(view, ReferenceShip::Mode::arrays);
    const std::vector<unsigned char> immediate = renderFrame(view, ReferenceShip::Mode::immediate);
    const std::vector<unsigned char> hidden = renderFrame(view, ReferenceShip::Mode::hidden);
    ReferenceShip::mode = ReferenceShip::Mode::arrays;

    size_t changed = 0, shipPixels = 0;
    for (size_t i = 0; i < arrays.size(); i += 3) {
        changed += std::memcmp(&arrays[i], &immediate[i], 3) != 0;
        shipPixels += std::memcmp(&arrays[i], &hidden[i], 3) != 0;
    }
    EXPECT_EQ(changed, 0u);
    EXPECT_GT(shipPixels, 2000u); // the ships are in the picture being compared
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
