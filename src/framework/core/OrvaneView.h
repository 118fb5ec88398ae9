#pragma once

#include <memory>

#include "framework/core/OrvaneSprite.h"

// The base of the scene views. A view builds its display objects in init and
// announces what the player did with bubbling "update" events to its controller.
class OrvaneView : public OrvaneSprite {
public:
    OrvaneView();
    ~OrvaneView() override;

    virtual void init();
    // Disposes the view; views override it to also close their components.
    virtual void close();

    static int liveCount();
};

using OrvaneViewPtr = std::shared_ptr<OrvaneView>;
