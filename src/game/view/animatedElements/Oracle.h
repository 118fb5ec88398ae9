#pragma once

#include <memory>

#include "framework/core/OrvaneSprite.h"
#include "platform/draw/Raster.h"
#include "platform/textures/Texture.h"

// The large eye in the middle of the game screen: a sclera, two rings of noise
// fibres for the iris (a grey one and a coloured one that rocks slowly), a
// cornea, an iris overlay, and a multiplied shading ring that darkens the
// screen around the eye. Everything is drawn once, at construction.
class Oracle : public OrvaneSprite {
public:
    static constexpr int NUM_FIBRES = 24;
    static constexpr double IRIS_RADIUS = 50;
    static constexpr double CORNEA_RADIUS = 35;
    static constexpr int NOISE_SEED = 12345;
    static constexpr int NOISE_OCTAVES = 2;
    static constexpr int NOISE_CHANNELS = 7;
    static constexpr double NOISE_CONTRAST = 245;
    static constexpr double NOISE_BRIGHTNESS = 42;
    static constexpr double COLOR_IRIS_ALPHA = 0.35;
    static constexpr double SCLERA_ALPHA = 0.8;
    static constexpr double ROCK_ROTATION = 2;
    static constexpr double ROCK_TIME = 12;
    static constexpr int ROCK_REPEATS = 1000;
    static constexpr double SHADING_ALPHA = 0.55;
    static constexpr double SHADING_K = 2;

    // The drawing's size comes from the pictures and the fixed sizes above;
    // the radius is only kept.
    explicit Oracle(int eyeRadius);

    int eyeRadius() const { return _eyeRadius; }

    // The layers, for the screen's tests.
    const OrvaneSpritePtr& eyeContainer() const { return _eyeContainer; }
    const OrvaneSpritePtr& sclera() const { return _sclera; }
    const std::shared_ptr<platform::Sprite>& greyIris() const { return _greyIris; }
    const std::shared_ptr<platform::Sprite>& colorIris() const { return _colorIris; }
    const std::shared_ptr<platform::Sprite>& cornea() const { return _cornea; }
    const std::shared_ptr<platform::Sprite>& irisOverlay() const { return _irisOverlay; }
    const std::shared_ptr<platform::Sprite>& shadingRing() const { return _shadingRing; }

    // The shading ring's drawing sizes in pixels (already halved): the inset q,
    // the disc radius R (drawn at R * s) and the hole diameter D.
    struct ShadingSizes {
        int inset = 0;
        int discRadius = 0;
        int holeDiameter = 0;
    };
    static ShadingSizes shadingSizes(int stageWidth, int stageHeight, int scale);

    // One iris fibre's noise: a raster of 75 s by 25 s, opaque noise (colour or
    // greyscale) before the contrast and brightness filters.
    static platform::RasterPtr makeNoiseRaster(int scale, bool grayScale);
    static void fillNoise(platform::Raster& raster, int scale, bool grayScale);

private:
    platform::TexturePtr bakeFibre(const platform::RasterPtr& noise);
    std::shared_ptr<platform::Sprite> createIrisRing(const platform::TexturePtr& fibre) const;
    std::shared_ptr<platform::Sprite> createCornea();
    std::shared_ptr<platform::Sprite> createShadingRing();
    static OrvaneSpritePtr pictureSprite(const char* name);
    void rockColorIris();

    int _eyeRadius;
    OrvaneSpritePtr _eyeContainer;
    OrvaneSpritePtr _sclera;
    std::shared_ptr<platform::Sprite> _greyIris;
    std::shared_ptr<platform::Sprite> _colorIris;
    std::shared_ptr<platform::Sprite> _cornea;
    std::shared_ptr<platform::Sprite> _irisOverlay;
    std::shared_ptr<platform::Sprite> _shadingRing;
};

using OraclePtr = std::shared_ptr<Oracle>;
