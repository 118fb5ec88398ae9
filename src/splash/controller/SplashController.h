#pragma once

#include <memory>

#include "framework/core/OrvaneController.h"
#include "splash/model/SplashModel.h"
#include "splash/view/SplashView.h"

// The splash screen's controller: Start completes the model, the share icon
// asks it for the share sheet, and the model's "close" ends the scene.
class SplashController : public OrvaneController {
public:
    void init(OrvaneView* rootView, const std::shared_ptr<OrvaneModel>& model) override;

    const std::shared_ptr<SplashView>& view() const { return _view; }
    const std::shared_ptr<SplashModel>& model() const { return _model; }

private:
    void onModelUpdate(platform::Event& event);
    void onViewUpdate(platform::Event& event);

    std::shared_ptr<SplashView> _view;
    std::shared_ptr<SplashModel> _model;
};
