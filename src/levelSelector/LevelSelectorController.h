#pragma once

#include <memory>

#include "framework/core/OrvaneController.h"
#include "levelSelector/LevelSelectorView.h"

// The level selector scene's controller. Until the level gallery exists it
// shows a plain view: it builds and adds the view, then starts its model.
class LevelSelectorController : public OrvaneController {
public:
    void init(OrvaneView* rootView, const std::shared_ptr<OrvaneModel>& model) override;

    const std::shared_ptr<LevelSelectorView>& view() const { return _view; }

private:
    void onUpdate(platform::Event& event);

    std::shared_ptr<LevelSelectorView> _view;
    std::shared_ptr<OrvaneModel> _model;
};
