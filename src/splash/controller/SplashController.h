#pragma once

#include <memory>

#include "framework/core/OrvaneController.h"
#include "splash/view/SplashView.h"

// The splash screen's controller: builds the view into the scene container and
// closes the scene when its model says "close".
class SplashController : public OrvaneController {
public:
    void init(OrvaneView* rootView, const std::shared_ptr<OrvaneModel>& model) override;

    const std::shared_ptr<SplashView>& view() const { return _view; }

private:
    void onUpdate(platform::Event& event);

    std::shared_ptr<SplashView> _view;
    std::shared_ptr<OrvaneModel> _model;
};
