#pragma once

// One flower's place on its orbit in the current frame.
class OrbitCoordinateVO {
public:
    // Inside the orbit's bounding box, origin at its top-left corner.
    double flowerXPos = 0;
    double flowerYPos = 0;
    double flowerRotationRads = 0;
    double ringRotationRads = 0;
    // The garden's elapsed time in seconds when this place was worked out.
    double step = 0;
};
