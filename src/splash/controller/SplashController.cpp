/*
 * Joins the splash's view and model, which do not call each other. Each reports through an update
 * event whose OrvaneVO names what happened, and the handlers here turn that name into a call: a
 * button press becomes a model method, and the model's close ends both.
 */
#include "splash/controller/SplashController.h"

#include <iostream>

#include "splash/model/SplashModelEvent.h"
#include "splash/view/SplashViewEvent.h"

void SplashController::init(OrvaneView* rootView, const std::shared_ptr<OrvaneModel>& model) {
    // A null model or one of another class stops here: no view is made and nothing is subscribed.
    _model = std::dynamic_pointer_cast<SplashModel>(model);
    if (!_model) {
        std::cerr << "SplashController: the splash needs a SplashModel\n";
        return;
    }
    _view = platform::make<SplashView>();
    // Both subscriptions live in this controller's registry, which its close
    // empties before the view and the model go.
    _eventManager->addEventListener(_model.get(), SplashModelEvent::UPDATE,
                                    [this](platform::Event& e) { onModelUpdate(e); });
    _eventManager->addEventListener(_view.get(), SplashViewEvent::UPDATE,
                                    [this](platform::Event& e) { onViewUpdate(e); });
    if (rootView) rootView->addChild(_view);
    // Both inits run after the subscriptions, so an update sent while either one starts is already
    // heard.
    _view->init();
    _model->init();
}

void SplashController::onModelUpdate(platform::Event& event) {
    auto vo = event.dataAs<OrvaneVO>();
    if (vo && vo->type == SplashModelEvent::CLOSE) close(_view, _model);
}

void SplashController::onViewUpdate(platform::Event& event) {
    auto vo = event.dataAs<OrvaneVO>();
    if (!vo) return;
    if (vo->type == SplashViewEvent::START_BUTTON_PRESSED) {
        _model->complete();
    } else if (vo->type == SplashViewEvent::SHARE_BUTTON_PRESSED) {
        _model->showGenericShare();
    }
}
