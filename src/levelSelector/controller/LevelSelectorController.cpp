/*
 * Connects the level selector's model and view. The model's tile records go to the view, and the
 * level picked there goes back to the model, which is then told to complete. The scene itself
 * closes only when the model sends its close update.
 */
#include "levelSelector/controller/LevelSelectorController.h"

#include <iostream>

#include "framework/ui/gallery/LevelSelectedVO.h"
#include "levelSelector/model/LevelSelectorEvent.h"
#include "levelSelector/model/LevelSelectorModelVO.h"
#include "levelSelector/view/LevelSelectorViewEvent.h"

void LevelSelectorController::init(OrvaneView* rootView, const std::shared_ptr<OrvaneModel>& model) {
    _model = std::dynamic_pointer_cast<LevelSelectorModel>(model);
    // A missing model and one of another type both end here, before a view exists or a listener is
    // attached.
    if (!_model) {
        std::cerr << "LevelSelectorController: the level selector needs a LevelSelectorModel\n";
        return;
    }
    _view = platform::make<LevelSelectorView>();
    // Both subscriptions live in this controller's registry, which its close
    // empties before the view and the model go.
    _eventManager->addEventListener(_model.get(), LevelSelectorEvent::UPDATE,
                                    [this](platform::Event& e) { onModelUpdate(e); });
    _eventManager->addEventListener(_view.get(), LevelSelectorViewEvent::UPDATE,
                                    [this](platform::Event& e) { onViewUpdate(e); });
    if (rootView) rootView->addChild(_view);
    _view->init();
    // This must stay last: the model sends its tile records from within its init, so the listener
    // and the view have to be ready.
    _model->init();
}

void LevelSelectorController::onModelUpdate(platform::Event& event) {
    auto vo = event.dataAs<OrvaneVO>();
    if (!vo) return;
    if (vo->type == LevelSelectorEvent::MARQUEE_GALLERY_DATA) {
        if (auto data = event.dataAs<LevelSelectorModelVO>()) _view->populate(data->galleryData);
    } else if (vo->type == LevelSelectorEvent::CLOSE) {
        close(_view, _model);
    }
}

void LevelSelectorController::onViewUpdate(platform::Event& event) {
    auto vo = event.dataAs<OrvaneVO>();
    if (!vo || vo->type != LevelSelectorViewEvent::LEVEL_SELECTED) return;
    auto selected = event.dataAs<LevelSelectedVO>();
    if (!selected) return;
    // The level is stored before completing, since the model's close builds the game from it.
    _model->levelSelected(selected->levelSelected);
    _model->complete();
}
