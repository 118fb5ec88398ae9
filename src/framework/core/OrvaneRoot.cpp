#include "framework/core/OrvaneRoot.h"

#include "framework/events/OrvaneEvent.h"
#include "framework/tests/Benchmarker.h"
#include "framework/tests/BenchmarkerEvent.h"
#include "framework/ui/Alerter.h"
#include "framework/ui/Transitioner.h"
#include "framework/utils/AppUtils.h"

OrvaneRoot::OrvaneRoot() = default;

OrvaneRoot::~OrvaneRoot() = default;

void OrvaneRoot::init(const OrvaneControllerPtr& controller, const OrvaneModelPtr& model) {
    _controller = controller;
    _model = model;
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
    // Heard directly, not through the registry: the registry is for scene models.
    _benchmarkerToken = _benchmarker->addEventListener(
        BenchmarkerEvent::COMPLETE, [this](platform::Event& e) { onBenchmarkerComplete(e); });
    _benchmarker->test();
}

void OrvaneRoot::onBenchmarkerComplete(platform::Event&) {
    if (_benchmarker) _benchmarker->removeFromParent();
    switchScene(_controller, _model);
}

void OrvaneRoot::switchScene(const OrvaneControllerPtr& controller, const OrvaneModelPtr& model) {
    if (!controller || !model) return;
    // The caller's references may be the payload's, which dies with its dispatch.
    OrvaneControllerPtr keepController = controller;
    OrvaneModelPtr keepModel = model;
    _model = keepModel;
    _currentController = keepController;
    _eventManager->addEventListener(keepModel.get(), OrvaneEvent::UPDATE,
                                    [this](platform::Event& e) { onModelUpdate(e); });
    _sceneView->removeChildren();
    keepController->init(_sceneView.get(), keepModel);
}

void OrvaneRoot::onModelUpdate(platform::Event& event) {
    auto vo = event.dataAs<OrvaneVO>();
    if (!vo) return;
    if (vo->type == OrvaneEvent::TRANSITION_IN) {
        if (auto in = event.dataAs<OrvaneTransitionInVO>())
            _transitioner->transitionIn(in->transitionCompleteCallback, in->transitionMode,
                                        in->transitionTime, in->transitionCompleteArgs);
    } else if (vo->type == OrvaneEvent::TRANSITION_OUT) {
        if (auto out = event.dataAs<OrvaneTransitionOutVO>())
            _transitioner->transitionOut(out->transitionCompleteCallback, out->transitionMode,
                                         out->transitionTime, out->transitionCompleteArgs);
    } else if (vo->type == OrvaneEvent::NEXT_SCENE) {
        if (auto next = event.dataAs<OrvaneNextSceneVO>()) switchScene(next->controller, next->model);
    } else if (vo->type == OrvaneEvent::ALERT) {
        if (auto alert = event.dataAs<OrvaneAlertVO>()) _alerter->show(alert);
    }
}

void OrvaneRoot::dispose() {
    if (_eventManager) _eventManager->removeAllListeners();
    if (_benchmarker) {
        _benchmarker->removeEventListener(BenchmarkerEvent::COMPLETE, _benchmarkerToken);
        _benchmarker->dispose();
    }
    platform::Sprite::dispose();
}
