// DisplaySync: in the browser the page's animation frames pace the game, so it asks nothing of
// the driver; this takes the place of the desktop's GLX version in the web build.
#include "app/DisplaySync.h"

bool DisplaySync::waitForRefresh(bool) {
    return false;
}

double DisplaySync::refreshRate() {
    return 0.0;
}

bool DisplaySync::pacedByPlatform() {
    return true;
}
