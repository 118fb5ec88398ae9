#pragma once

#include <memory>

#include "framework/core/OrvaneController.h"

// The results scene's controller. It has no screen yet: it only starts its model.
class ResultsController : public OrvaneController {
public:
    void init(OrvaneView* rootView, const std::shared_ptr<OrvaneModel>& model) override;
};
