#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// The record of one ring of the splash's rings, in stage points.
class ColoredRingVO {
public:
    // Radius of the ring's centre line.
    double radius = 0;
    // Width of the coloured band.
    double circleThickness = 0;
    std::uint32_t color = 0x000000;
    // Width and colour of each of the band's two edge lines (no edges when 0).
    double lineThickness = 0;
    std::uint32_t lineColor = 0x000000;
    // The scheme the colour was taken from.
    std::vector<std::uint32_t> colorScheme;
};

using ColoredRingVOPtr = std::shared_ptr<ColoredRingVO>;
