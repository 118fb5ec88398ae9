/*
 * Builds the shared layers, starts the first scene and then lets scene models steer the root
 * through "update" events. A "nextScene" payload leads from onModelUpdate into switchScene, which
 * subscribes to the new model and has its controller build into the emptied container. Since this
 * runs inside the old model's dispatch, the old controller and model are parked in _retiredScenes
 * and dropped by a delayed call. The layers and the registry must exist before the first switch.
 */
#include "framework/core/OrvaneRoot.h"

#include <cxxabi.h>

#include <cstdlib>
#include <iostream>
#include <typeinfo>

#include "framework/events/OrvaneEvent.h"
#include "framework/tests/Benchmarker.h"
#include "framework/tests/BenchmarkerEvent.h"
#include "framework/ui/Alerter.h"
#include "framework/ui/Transitioner.h"
#include "framework/utils/AppUtils.h"
#include "platform/anim/Juggler.h"

namespace {

// The class of the scene model that sent a payload, for log lines.
std::string sceneName(const platform::EventDispatcher* sender) {
    if (!sender) return "the first scene";
    // Dereferencing the pointer makes typeid report the object's runtime class, not
    // EventDispatcher.
    const char* mangled = typeid(*sender).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // If demangling fails, the raw name is logged instead. The demangled buffer comes from malloc,
    // hence the free below, which also accepts null.
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    return name;
}

void logWrongPayload(const platform::Event& event, const std::string& type, const char* expected) {
    std::cerr << "OrvaneRoot: \"" << type << "\" from " << sceneName(event.target()) << " is not an "
              << expected << "; ignored\n";
}

}  // namespace

OrvaneRoot::OrvaneRoot() = default;

OrvaneRoot::~OrvaneRoot() = default;

void OrvaneRoot::init(const OrvaneControllerPtr& controller, const OrvaneModelPtr& model) {
    _controller = controller;
    _model = model;
    // The order matters: switchScene needs the registry from initData and the container from
    // initSceneView, and scene updates need the transitioner and the alerter. Children added later
    // are drawn on top, so the curtain covers the scene and alerts cover the curtain.
    initTheme();
    initData();
    initListeners();
    initBg();
    initSceneView();
    initHud();
    initTransitioner();
    initAlerter();
    if (!AppUtils::isDesktop()) {
        initAds();
        initSocial();
        initRating();
    }
    startFirstScene();
}

void OrvaneRoot::initData() {
    _eventManager = std::make_unique<EventManager>();
}

void OrvaneRoot::initSceneView() {
    _sceneView = platform::make<OrvaneView>();
    addChild(_sceneView);
}

void OrvaneRoot::initTransitioner() {
    _transitioner = platform::make<Transitioner>(TransitionerConsts::TWEEN_TIME_DEFAULT);
    addChild(_transitioner);
}

void OrvaneRoot::initAlerter() {
    _alerter = platform::make<Alerter>();
    addChild(_alerter);
}

void OrvaneRoot::startFirstScene() {
    switchScene(_controller, _model);
}

void OrvaneRoot::initBenchmarker() {
    _benchmarker = platform::make<Benchmarker>();
    addChild(_benchmarker);
    // A child of this root, heard through the root's registry, which its disposal empties.
    _eventManager->addEventListener(_benchmarker.get(), BenchmarkerEvent::COMPLETE,
                                    [this](platform::Event& e) { onBenchmarkerComplete(e); });
    // Started after the subscription, so that COMPLETE cannot be sent before the root listens.
    _benchmarker->test();
}

void OrvaneRoot::onBenchmarkerComplete(platform::Event&) {
    if (_benchmarker) _benchmarker->removeFromParent();
    // _controller still holds the first scene here if nothing has been switched to yet;
    // switchScene clears it once that scene takes over.
    switchScene(_controller, _model);
}

void OrvaneRoot::switchScene(const OrvaneControllerPtr& controller, const OrvaneModelPtr& model) {
    if (!controller || !model) {
        // A black screen with no word would be all the player saw.
        std::cerr << "OrvaneRoot: the next scene" << (model ? " (" + sceneName(model.get()) + ")" : "")
                  << " has no " << (controller ? "model" : (model ? "controller" : "controller and no model"))
                  << "; staying on the current scene\n";
        return;
    }
    // The caller's references may be the payload's, which dies with its dispatch.
    OrvaneControllerPtr keepController = controller;
    // startFirstScene passes the root's own _controller and _model, so the parameters may alias
    // fields that are reset or assigned below. From here on only the two local copies are used.
    OrvaneModelPtr keepModel = model;
    // The scene switched from is released once the handlers that led here have
    // returned: its controller's close and its model's close are still running.
    if (_currentController && _currentController != keepController)
        _retiredScenes.push_back(_currentController);
    // On the first start _model already is the incoming model and there is no current controller,
    // so nothing is retired. The same comparison keeps a model that is switched to again from
    // being listed for release.
    if (_model && _model != keepModel) _retiredScenes.push_back(_model);
    // The first scene was kept only until it started.
    if (_controller == keepController) _controller.reset();
    // Several switches before the release may queue several calls; the first one empties the list
    // and the later ones find nothing to do.
    if (!_retiredScenes.empty())
        platform::Juggler::main().delayCall([this] { releaseRetiredScenes(); }, 0, this);
    _model = keepModel;
    _currentController = keepController;
    // Subscribed before the controller's init, so updates the model sends while the scene is being
    // built already reach the root. The old model's record is not removed here: it counts as gone
    // once that model is released, and a later add or remove prunes it.
    _eventManager->addEventListener(keepModel.get(), OrvaneEvent::UPDATE,
                                    [this](platform::Event& e) { onModelUpdate(e); });
    _sceneView->removeChildren();
    keepController->init(_sceneView.get(), keepModel);
}

void OrvaneRoot::releaseRetiredScenes() {
    // Moved out first: a scene's destruction may switch scenes again.
    std::vector<std::shared_ptr<void>> retired;
    // The scenes are destroyed when the local vector goes out of scope. By then _retiredScenes is
    // empty and can take new entries. A shared_ptr<void> still destroys its object through the
    // deleter of the original type.
    retired.swap(_retiredScenes);
}

// Chooses by the payload's type string, then checks that its class fits, because the sender sets
// the two separately. A mismatch is logged and ignored. Types not listed here, such as "close",
// pass through without a word.
void OrvaneRoot::onModelUpdate(platform::Event& event) {
    auto vo = event.dataAs<OrvaneVO>();
    if (!vo) return;
    if (vo->type == OrvaneEvent::TRANSITION_IN) {
        if (auto in = event.dataAs<OrvaneTransitionInVO>())
            _transitioner->transitionIn(in->transitionCompleteCallback, in->transitionMode,
                                        in->transitionTime, in->transitionCompleteArgs);
        else
            logWrongPayload(event, vo->type, "OrvaneTransitionInVO");
    } else if (vo->type == OrvaneEvent::TRANSITION_OUT) {
        if (auto out = event.dataAs<OrvaneTransitionOutVO>())
            _transitioner->transitionOut(out->transitionCompleteCallback, out->transitionMode,
                                         out->transitionTime, out->transitionCompleteArgs);
        else
            logWrongPayload(event, vo->type, "OrvaneTransitionOutVO");
    } else if (vo->type == OrvaneEvent::NEXT_SCENE) {
        if (auto next = event.dataAs<OrvaneNextSceneVO>()) {
            // Checked here as well as in switchScene, because only here is the sender known and
            // can be named in the log.
            if (!next->controller || !next->model)
                std::cerr << "OrvaneRoot: \"nextScene\" from " << sceneName(event.target()) << " carries "
                          << (next->controller ? "no model" : (next->model ? "no controller" : "no scene"))
                          << "; staying on the current scene\n";
            else
                switchScene(next->controller, next->model);
        } else {
            logWrongPayload(event, vo->type, "OrvaneNextSceneVO");
        }
    } else if (vo->type == OrvaneEvent::ALERT) {
        if (auto alert = event.dataAs<OrvaneAlertVO>())
            _alerter->show(alert);
        else
            logWrongPayload(event, vo->type, "OrvaneAlertVO");
    }
}

void OrvaneRoot::dispose() {
    // The registry is null if init never ran.
    if (_eventManager) _eventManager->removeAllListeners();
    // Releases parked scenes now instead of leaving them to the delayed call.
    releaseRetiredScenes();
    if (_benchmarker) _benchmarker->dispose();
    platform::Sprite::dispose();
}
