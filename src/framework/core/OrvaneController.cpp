#include "framework/core/OrvaneController.h"

namespace {
int g_liveControllers = 0;
}

OrvaneController::OrvaneController() : _eventManager(std::make_unique<EventManager>()) {
    ++g_liveControllers;
}

OrvaneController::~OrvaneController() {
    --g_liveControllers;
}

int OrvaneController::liveCount() {
    return g_liveControllers;
}

void OrvaneController::init(OrvaneView*, const std::shared_ptr<OrvaneModel>&) {
    throwAbstractMethod();
}

void OrvaneController::close(const std::shared_ptr<OrvaneView>& view,
                             const std::shared_ptr<OrvaneModel>& model) {
    // The model's close switches the root to the next scene, which may release
    // the last outside reference to this controller, its view and its model.
    auto self = weak_from_this().lock();
    auto keepView = view;
    auto keepModel = model;
    _eventManager->removeAllListeners();
    if (keepView) keepView->close();
    if (keepModel) keepModel->close();
}
