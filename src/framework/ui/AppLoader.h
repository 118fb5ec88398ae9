#pragma once

#include <memory>
#include <string>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Geometry.h"
#include "platform/display/Quad.h"
#include "platform/textures/Texture.h"

// The loader bar shown in native pixels while the assets load: the loading
// picture above the middle of the screen and, near the bottom, a white
// outlined bar whose fill grows from its left edge with the loaded fraction.
// Positions are relative to the native stage's corner (the viewport's offset
// is not added).
class AppLoader : public platform::Sprite {
public:
    // The loading picture is pictures/loading.png of the asset directory.
    explicit AppLoader(const platform::Rectangle& viewport);
    // With a loading picture of the caller's (null: none).
    AppLoader(const platform::Rectangle& viewport, platform::TexturePtr loadingPicture);

    // The fill's horizontal scale becomes the progress, 0 to 1.
    void updateProgress(double progress);

    // A picture of the asset directory's pictures/ folder, at scale 1; null
    // after one log line when it cannot be read.
    static platform::TexturePtr loadPicture(const std::string& name);

    const std::shared_ptr<platform::DisplayObject>& text() const { return _text; }
    const std::shared_ptr<platform::Sprite>& loaderContainer() const { return _loaderContainer; }
    const std::shared_ptr<platform::Sprite>& outline() const { return _outline; }
    const std::shared_ptr<platform::Quad>& fillBar() const { return _fillBar; }

private:
    void build(platform::TexturePtr loadingPicture);

    platform::Rectangle _viewport;
    std::shared_ptr<platform::Sprite> _loaderContainer;
    std::shared_ptr<platform::DisplayObject> _text;
    std::shared_ptr<platform::Sprite> _outline;
    std::shared_ptr<platform::Quad> _fillBar;
};
