#include "framework/tests/Benchmarker.h"

#include <chrono>
#include <cmath>
#include <cstdio>

#include "framework/tests/BenchmarkerEvent.h"
#include "framework/tests/BenchmarkerVO.h"
#include "framework/ui/Backgrounder.h"
#include "framework/utils/DisplayObjectUtils.h"
#include "framework/utils/ImageUtils.h"
#include "platform/app/Environment.h"
#include "platform/app/Runtime.h"
#include "platform/draw/VectorGraphics.h"
#include "platform/events/Event.h"

namespace {

// Milliseconds since the program started (near enough: since first asked).
double millisecondsSinceStart() {
    using Clock = std::chrono::steady_clock;
    static const Clock::time_point start = Clock::now();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

constexpr int kImagesPerBlock = 50;
constexpr int kFramesPerMeasurement = 5;
constexpr int kDiscRadius = 15;
// Fewer images than this say nothing about the device: never judged.
constexpr int kFewestImagesJudged = 150;

}  // namespace

Benchmarker::Benchmarker(int numRegressions, std::string message)
    : _numRegressions(numRegressions), _message(std::move(message)) {
    millisecondsSinceStart();
    _lowestFrameRateThresh = static_cast<int>(platform::Environment::current().frameRate) - 5;
    const int stageW = ImageUtils::appWidth();
    const int stageH = ImageUtils::appHeight();
    _maxTexturesWidth = stageW / _textureWidth;
    _maxTexturesHeight = stageH / _textureHeight;
    _startX = (stageW - _maxTexturesWidth * _textureWidth) / 2;
    _startY = (stageH - _maxTexturesHeight * _textureHeight) / 2;

    _testTexture = makeDiscTexture();
    _textureDisposalQueue.push_back(_testTexture);

    _imageContainer = platform::make<platform::Sprite>();
    addChild(_imageContainer);

    // The dark cover hides all but a trace of the images being measured.
    _screen = platform::make<Backgrounder>(0x1E1E27, VignetteMode::NONE);
    _screen->setAlpha(0.95);
    _screen->setVisible(false);
    _screen->setTouchable(false);
    addChild(_screen);

    _testingText =
        platform::make<platform::TextField>(200, 65, _message, platform::TextFormat{"Nevis", 28, 0xFFFFFF});
    _testingText->setVisible(false);
    _testingText->setTouchable(false);
    addChild(_testingText);
    ImageUtils::position(_testingText);
}

platform::TexturePtr Benchmarker::makeDiscTexture() {
    platform::VectorShape disc;
    disc.beginFill(0xFFFFFF);
    disc.drawCircle(kDiscRadius, kDiscRadius, kDiscRadius);
    disc.endFill();
    return DisplayObjectUtils::getTextureFromVectorShape(disc);
}

void Benchmarker::test() {
    if (_running) return;
    _running = true;
    _eventManager->addEventListener(this, platform::EventType::ENTER_FRAME, [this](platform::Event& e) {
        onEnterFrame(static_cast<platform::EnterFrameEvent&>(e).passedTime());
    });
    _screen->setVisible(true);
    _testingText->setVisible(true);
    _startTime = millisecondsSinceStart();
}

void Benchmarker::onEnterFrame(double passedTime) {
    // Under the fixed step of scripted runs every frame claims the same time whatever it cost, and
    // the frame rate would never drop; the measurement is of real drawing cost, so it reads what
    // the frame really took.
    if (auto* runtime = platform::Runtime::current(); runtime && runtime->frameDriver().fixedStep())
        passedTime = runtime->realFrameTime();
    ++_numFramesPassed;
    _timePassed += passedTime;
    if (_numFramesPassed != kFramesPerMeasurement) return;

    double frameRate = kFramesPerMeasurement / _timePassed;
    if (frameRate > _lowestFrameRateThresh || _currentTextureCount < kFewestImagesJudged) {
        addBlock();
        _numFramesPassed = 0;
        _timePassed = 0;
        return;
    }

    ++_currentRegressionCount;
    if (_currentRegressionCount < _numRegressions) {
        _regressionArray.push_back(_currentTextureCount);
        _imageContainer->removeChildren(0, -1, true);
        _currentTextureCount = 0;
        _numFramesPassed = 0;
        _timePassed = 0;
        _currentWidthIteration = 0;
        _currentHeightIteration = 0;
    } else {
        finish();
    }
}

void Benchmarker::addBlock() {
    for (int row = _currentHeightIteration; row < _maxTexturesHeight; ++row) {
        _currentHeightIteration = row;
        for (int column = _currentWidthIteration; column < _maxTexturesWidth; ++column) {
            auto image = platform::make<platform::Image>(_testTexture);
            image->setPosition(_startX + column * _textureWidth, _startY + row * _textureHeight);
            _imageContainer->addChild(image);
            _currentWidthIteration = column + 1;
            ++_currentTextureCount;
            if (_currentTextureCount % kImagesPerBlock == 0) return;
        }
        _currentWidthIteration = 0;
    }
    // The grid is full: later blocks stack their images over it from the top left.
    _currentHeightIteration = 0;
}

void Benchmarker::finish() {
    _running = false;
    _eventManager->removeEventListener(this, platform::EventType::ENTER_FRAME);
    _screen->setVisible(false);
    _endTime = millisecondsSinceStart();

    long sum = 0;
    for (int count : _regressionArray) sum += count;
    // With a single allowed drop nothing is recorded; that reads as the weakest device.
    int average =
        _regressionArray.empty() ? 0 : static_cast<int>(sum / static_cast<long>(_regressionArray.size()));

    std::fprintf(stderr, "** Benchmarker Report **\n");
    std::fprintf(stderr, "Average num display objects rendered: %d\n", average);
    std::fprintf(stderr, "Test duration: %.2f seconds\n", (_endTime - _startTime) / 1000);

    auto vo = std::make_shared<BenchmarkerVO>();
    vo->avgTotalDisplayObjects = average;
    dispatchEventWith(BenchmarkerEvent::COMPLETE, true, vo);
}
