/*
 * Supplies a small root and a curtain for scene tests, both writing to one shared journal. The
 * root listens to the current model, passes fades to the curtain, switches scenes and collects
 * alerts. The curtain calls back before it returns, so a fade-out and the scene change it leads to
 * nest inside the model's dispatch. The journal is held by reference and must outlive both
 * objects.
 */
#pragma once

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/OrvaneController.h"
#include "framework/core/OrvaneModel.h"
#include "framework/core/OrvaneView.h"
#include "framework/events/EventManager.h"
#include "framework/events/OrvaneEvent.h"
#include "platform/display/DisplayObject.h"

// What happened, in order, across the root, the curtain and the test scenes.
using Journal = std::vector<std::string>;

// A curtain that completes every fade at once.
class TestCurtain {
public:
    explicit TestCurtain(Journal& journal) : journal_(journal) {}
    void transitionIn(const OrvaneCallback& callback, const std::string& mode, double time,
                      const std::vector<std::any>& args) {
        fade("in", callback, mode, time, args);
    }
    void transitionOut(const OrvaneCallback& callback, const std::string& mode, double time,
                       const std::vector<std::any>& args) {
        fade("out", callback, mode, time, args);
    }

private:
    void fade(const std::string& kind, const OrvaneCallback& callback, const std::string& mode, double time,
              const std::vector<std::any>& args) {
        // The time is cut to three characters, not rounded: 0.5 becomes "0.500000" and is logged
        // as "0.5". The entry is written before the callback runs, so it precedes everything the
        // callback causes.
        journal_.push_back("curtain:" + kind + " " + mode + " " + std::to_string(time).substr(0, 3) +
                           (callback ? " callback" : " -"));
        if (callback) callback(args);
    }
    Journal& journal_;
};

// The scene-switching half of the game root: a scene container, the root's own
// registry, and the routing of the four payload types it answers.
class TestSceneRoot {
public:
    explicit TestSceneRoot(Journal& journal)
        : journal_(journal), curtain_(journal), sceneContainer_(platform::make<OrvaneView>()) {}

    void switchScene(const OrvaneControllerPtr& controller, const OrvaneModelPtr& model) {
        currentModel_ = model;
        currentController_ = controller;
        // Subscribing before the controller's init() makes the root hear each payload first, and
        // lets it catch the fade-in that a model may send while being initialised.
        _eventManager.addEventListener(model.get(), OrvaneEvent::UPDATE,
                                       [this](platform::Event& e) { onModelUpdate(e); });
        sceneContainer_->removeChildren();
        controller->init(sceneContainer_.get(), model);
    }

    OrvaneView* sceneContainer() const { return sceneContainer_.get(); }
    const OrvaneModelPtr& currentModel() const { return currentModel_; }
    const std::vector<std::shared_ptr<OrvaneAlertVO>>& alertsShown() const { return alerts_; }

private:
    void onModelUpdate(platform::Event& e) {
        auto vo = e.dataAs<OrvaneVO>();
        if (!vo) return;
        journal_.push_back("root:" + vo->type);
        if (vo->type == OrvaneEvent::TRANSITION_IN) {
            // The type string doesn't prove the payload's class, so the cast is checked; a
            // mismatch is logged in the journal but has no further effect.
            if (auto in = e.dataAs<OrvaneTransitionInVO>())
                curtain_.transitionIn(in->transitionCompleteCallback, in->transitionMode, in->transitionTime,
                                      in->transitionCompleteArgs);
        } else if (vo->type == OrvaneEvent::TRANSITION_OUT) {
            if (auto out = e.dataAs<OrvaneTransitionOutVO>())
                curtain_.transitionOut(out->transitionCompleteCallback, out->transitionMode,
                                       out->transitionTime, out->transitionCompleteArgs);
        } else if (vo->type == OrvaneEvent::NEXT_SCENE) {
            // The local pointer keeps the payload alive during the switch, which takes its
            // controller and model by reference.
            if (auto next = e.dataAs<OrvaneNextSceneVO>()) switchScene(next->controller, next->model);
        } else if (vo->type == OrvaneEvent::ALERT) {
            if (auto alert = e.dataAs<OrvaneAlertVO>()) alerts_.push_back(alert);
        }
    }

    Journal& journal_;
    TestCurtain curtain_;
    std::shared_ptr<OrvaneView> sceneContainer_;
    OrvaneModelPtr currentModel_;
    OrvaneControllerPtr currentController_;
    std::vector<std::shared_ptr<OrvaneAlertVO>> alerts_;
    // Declared last and so destroyed first: the listeners that capture this are removed before the
    // model, the alerts and the container go.
    EventManager _eventManager;
};
