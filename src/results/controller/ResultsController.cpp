/*
 * Connects the results model and view through events: results flow from model to view, button
 * presses from view to model. Next only asks the model to transition out; the scene ends when the
 * model later sends its close event.
 */
#include "results/controller/ResultsController.h"

#include <iostream>

#include "results/model/ResultsModelEvent.h"
#include "results/view/ResultsViewEvent.h"

void ResultsController::init(OrvaneView* rootView, const std::shared_ptr<OrvaneModel>& model) {
    // A null model or one of another type ends here, before a view is made or anything is
    // subscribed.
    _model = std::dynamic_pointer_cast<ResultsModel>(model);
    if (!_model) {
        std::cerr << "ResultsController: the results screen needs a ResultsModel\n";
        return;
    }
    _view = platform::make<ResultsView>();
    // Both subscriptions live in this controller's registry, which its close
    // empties before the view and the model go.
    _eventManager->addEventListener(_model.get(), ResultsModelEvent::UPDATE,
                                    [this](platform::Event& e) { onModelUpdate(e); });
    _eventManager->addEventListener(_view.get(), ResultsViewEvent::UPDATE,
                                    [this](platform::Event& e) { onViewUpdate(e); });
    // The view is attached and initialised before the model starts, so results sent as early as
    // start() find it ready.
    if (rootView) rootView->addChild(_view);
    _view->init();
    _model->init();
    _model->start();
}

void ResultsController::onModelUpdate(platform::Event& event) {
    auto vo = event.dataAs<OrvaneVO>();
    if (!vo) return;
    if (vo->type == ResultsModelEvent::RESULTS_DATA) {
        if (auto results = event.dataAs<LevelResultsVO>()) _view->showResults(*results);
    } else if (vo->type == ResultsModelEvent::CLOSE) {
        // Done first, while the view is still open.
        _view->disposeFlowers();
        close(_view, _model);
    }
}

void ResultsController::onViewUpdate(platform::Event& event) {
    auto vo = event.dataAs<OrvaneVO>();
    if (!vo) return;
    if (vo->type == ResultsViewEvent::NEXT_BUTTON_PRESSED) {
        _model->transitionOut();
    } else if (vo->type == ResultsViewEvent::SHARE_BUTTON_PRESSED) {
        _model->shareResults();
    }
}
