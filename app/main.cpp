// The entry point: the command line, the data folder, one GLUT window, the game, and GLUT's main
// loop.
#include "app/CommandLine.h"
#include "app/DataFolder.h"
#include "app/DesktopShell.h"
#include "app/GameLauncher.h"
#include "app/MuteOption.h"

#include <GL/glut.h>

#include <cstdio>

static GameLauncher launcher;

int main(int argc, char** argv) {
    const CommandLine commandLine(argc, argv);
    const int status = commandLine.respond(stdout, stderr);
    if (status >= 0)
        return status;
    DataFolder::enter();

    const int windowSize = 400; // pixels
    const bool muted = MuteOption::muted(commandLine.muted);
    CommandLine::leaveGlutOptions(argc, argv);
    glutInit(&argc, argv);
    glutInitWindowSize(windowSize, windowSize);
    glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
    glutCreateWindow("Kestrion");
    DesktopShell::attach();
    launcher.start();
    launcher.pace(commandLine.framesPerSecond);
    if (!muted)
        launcher.startSound();
    glutMainLoop();
    return 0;
}
