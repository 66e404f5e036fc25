// The entry point: the command line, the data folder, one GLUT window, the game, and GLUT's main
// loop.
#include "app/CommandLine.h"
#include "app/DataFolder.h"
#include "app/DesktopShell.h"
#include "app/GameLauncher.h"
#include "app/GlutSetup.h"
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

    const bool muted = MuteOption::take(argc, argv);
    GlutSetup::openWindow(argc, argv);
    DesktopShell::attach(GameLauncher::stop);
    launcher.start();
    if (!muted)
        launcher.startSound();
    glutMainLoop();
    return 0;
}
