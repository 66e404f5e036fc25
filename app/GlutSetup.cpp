// GlutSetup: how the game's one GLUT window is opened, shared with its benchmark and tests.
#include "app/GlutSetup.h"

#include <GL/glut.h>

#include <cstring>

const char* const GlutSetup::windowTitle = "Kestrion";

GlutSetup::Geometry GlutSetup::init(int& argc, char** argv) {
    Geometry given = {false, false};
    for (int i = 1; i + 1 < argc; ++i) {
        if (argv[i] == nullptr || std::strcmp(argv[i], "-geometry") != 0)
            continue;
        // X's geometry is [=][WIDTHxHEIGHT][{+-}X{+-}Y].
        const char* geometry = argv[i + 1];
        if (geometry[0] == '=')
            ++geometry;
        given.sized = geometry[0] >= '0' && geometry[0] <= '9';
        given.placed = std::strpbrk(geometry, "+-") != nullptr;
    }
    glutInit(&argc, argv);
    return given;
}

void GlutSetup::create(const Geometry& given, int width, int height, const char* title, int left,
                       int top) {
    // freeglut takes a place without a size for a size of whatever lay on its stack, so the size
    // is set whenever -geometry held none.
    if (!given.sized)
        glutInitWindowSize(width, height);
    if (!given.placed && left >= 0 && top >= 0)
        glutInitWindowPosition(left, top);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow(title);
}

void GlutSetup::openWindow(int& argc, char** argv, int width, int height, const char* title) {
    const Geometry given = init(argc, argv);
    create(given, width, height, title);
}
