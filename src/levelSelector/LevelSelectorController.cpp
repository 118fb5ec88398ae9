/*
 * Puts the level selector's view on the root and listens to view and model through one handler. A
 * chosen level travels from the view's update into the model, and the scene then closes.
 */
#include "levelSelector/LevelSelectorController.h"

#include "framework/events/OrvaneEvent.h"
#include "levelSelector/LevelSelectorModel.h"

void LevelSelectorController::init(OrvaneView* rootView, const std::shared_ptr<OrvaneModel>& model) {
    _model = model;
    _view = platform::make<LevelSelectorView>();
    // The registry is this controller's and is emptied by its close, so the
    // listeners never outlive it.
    if (model)
        _eventManager->addEventListener(model.get(), OrvaneEvent::UPDATE,
                                        [this](platform::Event& e) { onUpdate(e); });
    _eventManager->addEventListener(_view.get(), OrvaneEvent::UPDATE,
                                    [this](platform::Event& e) { onUpdate(e); });
    if (rootView) rootView->addChild(_view);
    _view->init();
    // The model starts last, when both listeners are attached and the view is built.
    if (model) model->init();
}

void LevelSelectorController::onUpdate(platform::Event& event) {
    auto vo = event.dataAs<OrvaneVO>();
    if (!vo) return;
    if (vo->type == OrvaneEvent::CLOSE) {
        close(_view, _model);
    } else if (auto chosen = std::dynamic_pointer_cast<LevelChosenVO>(vo)) {
        if (auto model = std::dynamic_pointer_cast<LevelSelectorModel>(_model)) {
            // The level must be set before the close, because the model's close sends no next
            // scene while its level is 0.
            model->chooseLevel(chosen->level);
            close(_view, _model);
        }
    }
}
