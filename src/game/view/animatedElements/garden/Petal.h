#pragma once

#include <memory>

#include "core/Strip3dBend.h"
#include "game/model/gardenModel/FlowerVO.h"
#include "platform/display/Sprite3D.h"
#include "platform/draw/VectorGraphics.h"

// One curled petal: a vector picture whose layers follow the flower's seed
// level, cut into strips by a Strip3dBend. The strip picture's bend and scale
// are the petal's whole state; it is born fully curled at a tenth of its size.
class Petal : public platform::Sprite3D {
public:
    static constexpr double kStartBend = 1;
    static constexpr double kStartScale = 0.1;
    static constexpr double kFinalBend = 0;
    static constexpr double kFinalScale = 0.5;
    // Benchmarks below this get fewer strips per petal.
    static constexpr int kFastDeviceBenchmark = 1000;

    explicit Petal(FlowerVOPtr flowerVO);

    // Tweens the bend from its current value to current - amount.
    void bend(double amount, double tweenTime);
    // Tweens the scale from the current x scale to that + scale / 2.
    void grow(double scale, double tweenTime);
    void showFinal();
    void revert();
    void disposeTextures();

    const std::shared_ptr<Strip3dBend>& petal3D() const { return _petal3D; }
    const platform::VectorContainer& picture() const { return *_picture; }

    // Strips per petal for a stored rendering benchmark.
    static unsigned stripCountFor(int benchmark);
    // The vector picture of one petal of this flower (the white outline count is drawn at random).
    static std::shared_ptr<platform::VectorContainer> drawPicture(const FlowerVO& flowerVO);

private:
    void setPose(double bendAmount, double scale);

    FlowerVOPtr _flowerVO;
    std::shared_ptr<PetalVO> _petalVO;
    std::shared_ptr<platform::VectorContainer> _picture;
    std::shared_ptr<Strip3dBend> _petal3D;
};
