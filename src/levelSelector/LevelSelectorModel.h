#pragma once

#include <memory>

#include "framework/core/OrvaneModel.h"
#include "framework/events/OrvaneEvent.h"
#include "game/controller/GameController.h"
#include "game/model/GameModel.h"

// The level selector scene's model. Until the gallery exists it only knows
// the level chosen, and its close hands the root that level's game scene.
class LevelSelectorModel : public OrvaneModel {
public:
    void init() override { transitionIn(); }
    void chooseLevel(int level) { _level = level; }
    void close() override {
        if (_level <= 0) return;
        auto next = std::make_shared<OrvaneNextSceneVO>();
        next->type = OrvaneEvent::NEXT_SCENE;
        next->controller = std::make_shared<GameController>();
        next->model = std::make_shared<GameModel>(_level);
        _level = 0;
        dispatchUpdate(next);
    }

private:
    int _level = 0;
};
