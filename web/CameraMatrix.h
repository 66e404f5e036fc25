// CameraMatrix: the viewing transform of gluLookAt, for the browser build.
#pragma once

class CameraMatrix {
public:
    // Multiplies the current matrix by a view from eye towards centre with the given up
    // direction, as gluLookAt does: the eye goes to the origin, looking down -z with up along +y.
    static void lookAt(double eyeX, double eyeY, double eyeZ, double centreX, double centreY,
                       double centreZ, double upX, double upY, double upZ);
};
