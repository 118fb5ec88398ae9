#pragma once

namespace platform {

class DisplayObject;
class FilterPainter;

// A filter draws its display object through a shader of its own, mostly by
// way of a render target: each filter says how in its draw, which the painter
// calls in place of the object's render.
class FragmentFilter {
public:
    virtual ~FragmentFilter() = default;
    // Draws `object` filtered with what `painter` offers, in the painter's
    // current state and target. This one draws it unfiltered.
    virtual void draw(FilterPainter& painter, DisplayObject& object) const;
};

}  // namespace platform
