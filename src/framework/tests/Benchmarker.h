#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/core/OrvaneSprite.h"
#include "platform/display/Quad.h"
#include "platform/text/TextField.h"

// Measures how many small images the device draws before its frame rate
// drops. Every five frames it judges the frame rate: while it holds (or while
// fewer than 150 images are up) another block of 50 images joins the grid;
// on a drop the count is recorded and the grid starts again from empty. At the
// numRegressions-th drop it reports the average of the recorded counts with a
// bubbling "complete" (BenchmarkerVO). The images lie under a dark cover.
// It must be on the stage to hear its frames.
class Benchmarker : public OrvaneSprite {
public:
    explicit Benchmarker(int numRegressions = 3, std::string message = "Calibrating...");

    // Starts measuring from the next frame, with the cover shown.
    void test();

    int imageCount() const { return _currentTextureCount; }
    const std::vector<int>& regressions() const { return _regressionArray; }
    int regressionCount() const { return _currentRegressionCount; }
    int columns() const { return _maxTexturesWidth; }
    int rows() const { return _maxTexturesHeight; }
    int startX() const { return _startX; }
    int startY() const { return _startY; }
    int lowestFrameRateThreshold() const { return _lowestFrameRateThresh; }
    const std::shared_ptr<platform::Sprite>& imageContainer() const { return _imageContainer; }
    const std::shared_ptr<platform::Sprite>& screen() const { return _screen; }
    const std::shared_ptr<platform::TextField>& testingText() const { return _testingText; }
    const platform::TexturePtr& testTexture() const { return _testTexture; }
    const std::string& message() const { return _message; }

private:
    void onEnterFrame(double passedTime);
    void addBlock();
    void finish();
    // The white disc every image shows: 30 pixels across at the content scale.
    static platform::TexturePtr makeDiscTexture();

    int _numRegressions;
    std::string _message;
    int _lowestFrameRateThresh;
    int _textureWidth = 15;
    int _textureHeight = 15;
    int _maxTexturesWidth;
    int _maxTexturesHeight;
    int _startX;
    int _startY;
    int _currentWidthIteration = 0;
    int _currentHeightIteration = 0;
    int _currentTextureCount = 0;
    int _numFramesPassed = 0;
    double _timePassed = 0;
    int _currentRegressionCount = 0;
    std::vector<int> _regressionArray;
    double _startTime = 0;
    double _endTime = 0;
    platform::TexturePtr _testTexture;
    std::shared_ptr<platform::Sprite> _imageContainer;
    std::shared_ptr<platform::Sprite> _screen;
    std::shared_ptr<platform::TextField> _testingText;
    bool _running = false;
};
