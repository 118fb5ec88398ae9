#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/core/OrvaneController.h"
#include "framework/core/OrvaneModel.h"
#include "framework/core/OrvaneView.h"
#include "framework/events/EventManager.h"
#include "platform/display/DisplayObjectContainer.h"

class AdMobService;
class Alerter;
class Benchmarker;
class RatingService;
class SocialMediaService;
class Transitioner;

// The display framework's root: the layers every scene shares (bottom to top:
// the scene container, the fade curtain, the alert layer, and on a first
// launch the benchmark layer) and the root's side of the scene protocol. It
// subscribes to every scene model it switches to, before that scene's
// controller does, and answers "transitionIn", "transitionOut", "nextScene"
// and "alert"; every other payload is the scene's own business.
class OrvaneRoot : public platform::Sprite {
public:
    OrvaneRoot();
    ~OrvaneRoot() override;

    // Builds the layers through the hooks below, then starts the first scene.
    virtual void init(const OrvaneControllerPtr& controller, const OrvaneModelPtr& model);

    // The model becomes the current one, the root subscribes to its "update",
    // the container is emptied (without disposing: the old view is already
    // gone) and the controller builds its scene into it. The scene switched
    // from is released at the next frame, once every handler that led here has
    // returned. A scene without a controller or a model is refused with a log
    // line, and the current one stays.
    void switchScene(const OrvaneControllerPtr& controller, const OrvaneModelPtr& model);

    const std::shared_ptr<OrvaneView>& sceneView() const { return _sceneView; }
    const std::shared_ptr<Transitioner>& transitioner() const { return _transitioner; }
    const std::shared_ptr<Alerter>& alerter() const { return _alerter; }
    const std::shared_ptr<Benchmarker>& benchmarker() const { return _benchmarker; }
    const OrvaneModelPtr& currentModel() const { return _model; }
    const OrvaneControllerPtr& currentController() const { return _currentController; }

    void dispose() override;

protected:
    virtual void initTheme() {}
    virtual void initData();
    virtual void initListeners() {}
    virtual void initBg() {}
    virtual void initSceneView();
    virtual void initHud() {}
    virtual void initTransitioner();
    virtual void initAlerter();
    virtual void initAds() {}
    virtual void initSocial() {}
    virtual void initRating() {}
    // The first scene starts at once unless a root has something to do first.
    virtual void startFirstScene();
    virtual void initBenchmarker();
    virtual void onBenchmarkerComplete(platform::Event& event);
    void onModelUpdate(platform::Event& event);
    // Drops the scenes switched from.
    void releaseRetiredScenes();

    std::unique_ptr<EventManager> _eventManager;
    OrvaneControllerPtr _controller;
    OrvaneModelPtr _model;
    std::shared_ptr<OrvaneView> _sceneView;
    std::shared_ptr<Transitioner> _transitioner;
    std::shared_ptr<Alerter> _alerter;
    std::shared_ptr<Benchmarker> _benchmarker;
    std::shared_ptr<platform::DisplayObject> _bg;
    AdMobService* _adMobService = nullptr;
    SocialMediaService* _socialMediaService = nullptr;
    RatingService* _ratingService = nullptr;

private:
    // The running scene's controller: nothing else holds it once the payload
    // that announced it is gone.
    OrvaneControllerPtr _currentController;
    // Scenes switched from, still alive until the switch's dispatch is over.
    std::vector<std::shared_ptr<void>> _retiredScenes;
};
