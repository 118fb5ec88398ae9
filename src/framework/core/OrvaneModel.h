#pragma once

#include <memory>

#include "framework/core/OrvaneVO.h"
#include "framework/events/EventManager.h"
#include "platform/events/EventDispatcher.h"

// Base of scene models and gameplay sub-models: an event dispatcher (not a
// display object) that announces what happened with bubbling "update" events.
// Models are always owned by std::shared_ptr.
class OrvaneModel : public platform::EventDispatcher {
public:
    OrvaneModel();
    ~OrvaneModel() override;

    virtual void init();
    virtual void transitionIn();
    virtual void transitionOut();
    virtual void close();

    // Sends a bubbling "update" with the payload.
    void dispatchUpdate(std::shared_ptr<OrvaneVO> payload);

    static int liveCount();

protected:
    virtual void onTransitionOutComplete();
    std::unique_ptr<EventManager> _eventManager;
};

using OrvaneModelPtr = std::shared_ptr<OrvaneModel>;

// The error every abstract operation of the scene framework raises.
[[noreturn]] void throwAbstractMethod();
