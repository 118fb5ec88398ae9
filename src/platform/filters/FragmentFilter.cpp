/*
 * The default filter hands the object the painter's underlying Painter, so nothing is altered.
 */
#include "platform/filters/FragmentFilter.h"

#include "platform/display/DisplayObject.h"
#include "platform/render/FilterPainter.h"

namespace platform {

void FragmentFilter::draw(FilterPainter& painter, DisplayObject& object) const {
    object.render(painter.painter());
}

}  // namespace platform
