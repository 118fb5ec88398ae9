#pragma once

#include <memory>

#include "framework/core/OrvaneController.h"
#include "store/model/StoreModel.h"
#include "store/view/StoreView.h"

// The store's controller: it passes the cards' purchases, the seller's sales
// and Play to the model, and the model's data and refreshes to the view.
class StoreController : public OrvaneController {
public:
    void init(OrvaneView* rootView, const std::shared_ptr<OrvaneModel>& model) override;

    const StoreViewPtr& view() const { return _view; }
    const StoreModelPtr& model() const { return _model; }

private:
    void onModelUpdate(platform::Event& event);
    void onViewUpdate(platform::Event& event);

    StoreViewPtr _view;
    StoreModelPtr _model;
};
