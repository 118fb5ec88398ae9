#include "game/controller/GameController.h"

#include "game/model/GameModel.h"

void GameController::init(OrvaneView*, const std::shared_ptr<OrvaneModel>& model) {
    _model = std::dynamic_pointer_cast<GameModel>(model);
    if (_model) {
        _model->init();
        _model->queueForStart();
    }
}

void GameController::onModelUpdate(platform::Event&) {}
void GameController::onViewUpdate(platform::Event&) {}
