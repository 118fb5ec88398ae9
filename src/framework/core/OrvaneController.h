#pragma once

#include <memory>

#include "framework/core/OrvaneModel.h"
#include "framework/core/OrvaneView.h"
#include "framework/events/EventManager.h"

// The base of the scene controllers. A controller builds its view, subscribes
// to "update" on its view and its model, and calls both directly. Controllers
// are owned by std::shared_ptr (the root holds the running one).
class OrvaneController : public std::enable_shared_from_this<OrvaneController> {
public:
    OrvaneController();
    virtual ~OrvaneController();
    OrvaneController(const OrvaneController&) = delete;
    OrvaneController& operator=(const OrvaneController&) = delete;

    // Builds the view, subscribes to view and model, adds the view to rootView,
    // then initialises the view and the model.
    virtual void init(OrvaneView* rootView, const std::shared_ptr<OrvaneModel>& model);
    // Drops the controller's subscriptions, closes the view, then the model
    // (whose close normally announces the next scene).
    virtual void close(const std::shared_ptr<OrvaneView>& view, const std::shared_ptr<OrvaneModel>& model);

    static int liveCount();

protected:
    std::unique_ptr<EventManager> _eventManager;
};

using OrvaneControllerPtr = std::shared_ptr<OrvaneController>;
