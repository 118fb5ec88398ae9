#include "levelSelector/LevelSelectorController.h"

void LevelSelectorController::init(OrvaneView*, const std::shared_ptr<OrvaneModel>& model) {
    if (model) model->init();
}
