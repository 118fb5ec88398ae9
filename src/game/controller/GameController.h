#pragma once

#include <memory>

#include "framework/core/OrvaneController.h"

class GameModel;
class GameView;

namespace platform {
class Event;
}

// The game scene's controller: joins the game model of one level to the game
// view. Every payload the model sends becomes calls on the view's layers, and
// every input the view sends becomes one of the model's answer operations.
// The scene ends when the model announces "gameComplete".
class GameController : public OrvaneController {
public:
    void init(OrvaneView* rootView, const std::shared_ptr<OrvaneModel>& model) override;

    const std::shared_ptr<GameView>& view() const { return _view; }
    const std::shared_ptr<GameModel>& model() const { return _model; }

private:
    void onModelUpdate(platform::Event& event);
    void onViewUpdate(platform::Event& event);

    std::shared_ptr<GameView> _view;
    std::shared_ptr<GameModel> _model;
    // The mode of the last "queueTutorial", used when that step really starts.
    int _tutorialMode = 0;
    // The GPU's counters when "Start!" was pressed: the level reports what play sent after it.
    struct GpuCounts {
        long uploads = 0, compiles = 0, targets = 0;
    };
    static GpuCounts gpuCounts();
    GpuCounts _gpuAtStart;
    bool _started = false;
};
