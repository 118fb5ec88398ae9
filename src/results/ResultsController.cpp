/*
 * Starts the model it is given, if there is one, and leaves the view unused.
 */
#include "results/ResultsController.h"

void ResultsController::init(OrvaneView*, const std::shared_ptr<OrvaneModel>& model) {
    if (model) model->init();
}
