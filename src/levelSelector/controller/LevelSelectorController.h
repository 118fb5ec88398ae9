#pragma once

#include <memory>

#include "framework/core/OrvaneController.h"
#include "levelSelector/model/LevelSelectorModel.h"
#include "levelSelector/view/LevelSelectorView.h"

// The level selector scene's controller: hands the model's tile records to
// the view, and a chosen level from the view to the model.
class LevelSelectorController : public OrvaneController {
public:
    void init(OrvaneView* rootView, const std::shared_ptr<OrvaneModel>& model) override;

    const std::shared_ptr<LevelSelectorView>& view() const { return _view; }
    const std::shared_ptr<LevelSelectorModel>& model() const { return _model; }

private:
    void onModelUpdate(platform::Event& event);
    void onViewUpdate(platform::Event& event);

    std::shared_ptr<LevelSelectorView> _view;
    std::shared_ptr<LevelSelectorModel> _model;
};
