#pragma once

#include <memory>

#include "framework/core/OrvaneController.h"
#include "results/model/ResultsModel.h"
#include "results/view/ResultsView.h"

// The results screen's controller: the model's results go to the view, Next
// fades the scene out, the share icon asks the model for the share sheet, and
// the model's "close" releases the flowers and ends the scene.
class ResultsController : public OrvaneController {
public:
    void init(OrvaneView* rootView, const std::shared_ptr<OrvaneModel>& model) override;

    const std::shared_ptr<ResultsView>& view() const { return _view; }
    const std::shared_ptr<ResultsModel>& model() const { return _model; }

private:
    void onModelUpdate(platform::Event& event);
    void onViewUpdate(platform::Event& event);

    std::shared_ptr<ResultsView> _view;
    std::shared_ptr<ResultsModel> _model;
};
