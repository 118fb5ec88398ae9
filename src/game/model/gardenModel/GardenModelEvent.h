/*
 * String names that tell the garden's event kinds apart by value.
 */
#pragma once

class GardenModelEvent {
public:
    static constexpr const char* UPDATE = "update";
    static constexpr const char* ORBIT_POSITION = "orbitPosition";
    static constexpr const char* NEW_FLOWER = "newFlower";
};
