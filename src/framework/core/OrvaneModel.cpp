/*
 * Turns a scene's life into "update" events that differ in their payload's type: transition in,
 * transition out and, once the curtain has reported back, close. The base onTransitionOutComplete
 * announces CLOSE without calling close itself, so whoever hears it has to do the closing.
 */
#include "framework/core/OrvaneModel.h"

#include <stdexcept>

#include "framework/events/OrvaneEvent.h"

namespace {
int g_liveModels = 0;
}

void throwAbstractMethod() {
    throw std::logic_error("This is an abstract method.  Override in the sublcass");
}

OrvaneModel::OrvaneModel() : _eventManager(std::make_unique<EventManager>()) {
    ++g_liveModels;
}

OrvaneModel::~OrvaneModel() {
    --g_liveModels;
}

int OrvaneModel::liveCount() {
    return g_liveModels;
}

void OrvaneModel::init() {
    throwAbstractMethod();
}

void OrvaneModel::dispatchUpdate(std::shared_ptr<OrvaneVO> payload) {
    dispatchEventWith(OrvaneEvent::UPDATE, true, std::move(payload));
}

// The completion callback stays empty, so nothing comes back to the model; mode and time keep the
// payload's defaults, "fadeBlack" and 0.5.
void OrvaneModel::transitionIn() {
    auto vo = std::make_shared<OrvaneTransitionInVO>();
    vo->type = OrvaneEvent::TRANSITION_IN;
    dispatchUpdate(vo);
}

void OrvaneModel::transitionOut() {
    auto vo = std::make_shared<OrvaneTransitionOutVO>();
    vo->type = OrvaneEvent::TRANSITION_OUT;
    // The curtain may complete after this model is closed and released: hold it weakly.
    std::weak_ptr<OrvaneModel> weak = std::static_pointer_cast<OrvaneModel>(weak_from_this().lock());
    // If the model is gone by then, lock gives null and no CLOSE is sent.
    vo->transitionCompleteCallback = [weak](const std::vector<std::any>&) {
        if (auto self = weak.lock()) self->onTransitionOutComplete();
    };
    dispatchUpdate(vo);
}

void OrvaneModel::onTransitionOutComplete() {
    dispatchUpdate(std::make_shared<OrvaneVO>(OrvaneEvent::CLOSE));
}

void OrvaneModel::close() {
    _eventManager->removeAllListeners();
}
