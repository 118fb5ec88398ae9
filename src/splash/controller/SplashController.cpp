#include "splash/controller/SplashController.h"

#include "framework/events/OrvaneEvent.h"

void SplashController::init(OrvaneView* rootView, const std::shared_ptr<OrvaneModel>& model) {
    _model = model;
    _view = platform::make<SplashView>();
    _eventManager->addEventListener(model.get(), OrvaneEvent::UPDATE,
                                    [this](platform::Event& e) { onUpdate(e); });
    _eventManager->addEventListener(_view.get(), OrvaneEvent::UPDATE,
                                    [this](platform::Event& e) { onUpdate(e); });
    rootView->addChild(_view);
    _view->init();
    model->init();
}

void SplashController::onUpdate(platform::Event& event) {
    auto vo = event.dataAs<OrvaneVO>();
    if (!vo || vo->type != OrvaneEvent::CLOSE) return;
    close(_view, _model);
}
