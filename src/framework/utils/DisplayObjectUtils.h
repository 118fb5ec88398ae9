#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Geometry.h"
#include "platform/draw/VectorGraphics.h"
#include "platform/textures/Texture.h"

namespace platform {
class Sprite3D;
}

// The game's procedural shapes: builders that draw circles, panels, dashed
// guides, rings of dots, ellipses and polygons with the vector canvas, and the
// bakes that turn a drawing into a texture shown at the content scale factor s.
// Builders that take logical points draw at s times their size; polygon sizes
// and corner ellipses are texture pixels. Everything returned belongs to the
// caller, textures included (queue them for disposal).
//
// Shapes are drawn into positive coordinates: a bake cuts off whatever lies
// left of x = 0 or above y = 0.
class DisplayObjectUtils {
public:
    static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

    // Baking.
    // A bitmap as large as the shape's bounds reach (their right and bottom
    // edges), shown as one image inside a new sprite.
    static std::shared_ptr<platform::Sprite> getSpriteFromVectorShape(const platform::VectorNode& shape,
                                                                      bool flatten = false);
    // A bitmap of ceil(bounds width) by ceil(bounds height), drawn at the shape's own coordinates.
    static platform::TexturePtr getTextureFromVectorShape(const platform::VectorNode& shape);
    // A bitmap of int(width) by int(height), shown as one image inside a new 3D sprite.
    static std::shared_ptr<platform::Sprite3D> getSprite3DFromVectorShape(const platform::VectorNode& shape);
    // A render texture of the sprite's width by height (at the content scale),
    // the sprite drawn into it with its own position, rotation and scale. Needs
    // the GL context current.
    static platform::TexturePtr getTextureFromSprite(platform::DisplayObject& sprite);

    // Baked sprites; sizes in logical points. A colour of -1 means no fill.
    static std::shared_ptr<platform::Sprite> createCircle(int radius, int color = -1, bool border = true,
                                                          int borderLineThickness = 1,
                                                          int borderLineColor = 0xFFFFFF);
    // The shadow copy (below) sits at (cos(angle), sin(angle)) x distance points.
    static std::shared_ptr<platform::Sprite> createCircleWithDropShadow(
        int radius, int color, int dropShadowColor, double distance = 4, double angle = 0.785,
        double dropShadowAlpha = 1, bool border = true, int borderLineThickness = 1,
        int borderLineColor = 0x0FFFFF);
    // The corner ellipse is in texture pixels (not scaled by s).
    static std::shared_ptr<platform::Sprite> createRoundedRectangle(
        double width, double height, std::uint32_t color, double elipseWidth, double elipseHeight = 0,
        bool border = true, double borderLineThickness = 1, std::uint32_t borderLineColor = 0xFFFFFF);
    static std::shared_ptr<platform::Sprite> createRoundedRectangleWithDropShadow(
        double width, double height, std::uint32_t color, std::uint32_t dropShadowColor, double elipseWidth,
        double elipseHeight = 0, double distance = 4, double angle = 0.785, double dropShadowAlpha = 1,
        bool border = true, double borderLineThickness = 1, std::uint32_t borderLineColor = 0x0FFFFF);
    // Dashes along y = 0: the bake keeps the stroke's lower half only.
    static std::shared_ptr<platform::Sprite> createDashedLine(double width, double lineThickness,
                                                              std::uint32_t lineColor, int numDashes);
    // A ring of dots centred on the sprite's origin; width and height are the
    // ring's radii in points, only dotRadius is scaled by s. All dots share one
    // texture, appended to textureDisposalQueue when one is given. NaN scales leave the dots' scale alone.
    static std::shared_ptr<platform::Sprite> createDottedEllipse(
        double width, double height, int numDotsPerRing, double dotRadius, std::uint32_t fillColor,
        double dotScaleX = NaN, double dotScaleY = NaN,
        std::vector<platform::TexturePtr>* textureDisposalQueue = nullptr);

    // Appends the texture of every image inside the container (at any depth) to
    // the queue: for sprites made of baked pictures whose owner releases them.
    static void queueImageTextures(const platform::DisplayObjectContainer& container,
                                   std::vector<platform::TexturePtr>& queue);

    // Vector drawings for the caller to bake.
    // width, height and lineThickness are scaled by s, x and y are not. With a
    // variation percentage (not 0 or NaN) the stroke swings once around the ring
    // between (100 - percentage)% of the thickness and the full thickness, and
    // (x, y) is the centre rather than the box's top-left corner.
    static std::shared_ptr<platform::VectorContainer> createVectorEllipse(
        double x, double y, double width, double height, std::uint32_t lineColor = 0xFFFFFF,
        double lineThickness = 1, double lineThicknessVariationPercentage = NaN,
        double lineThicknessVariationOffsetRads = NaN, std::optional<std::uint32_t> fillColor = std::nullopt);
    // Sizes in pixels. A fill colour of 0 draws no fill; a thickness of 0 or NaN no stroke.
    static std::shared_ptr<platform::VectorShape> createVectorPolygon(
        int numSides, double width, double height, double rotationInRads, std::uint32_t lineColor = 0xFFFFFF,
        double lineThickness = 1, bool center = true, std::optional<std::uint32_t> fillColor = std::nullopt,
        bool curve = false);
    // radius is scaled by s. Empty lists take the defaults (black to white,
    // opaque, ratios 1 and 255); `center` has no effect.
    static std::shared_ptr<platform::VectorShape> createVectorGradientCircle(
        double radius, std::vector<std::uint32_t> gradientColors = {}, std::vector<double> alphas = {},
        std::vector<int> ratios = {}, platform::GradientType fillType = platform::GradientType::Linear,
        platform::SpreadMethod spreadMethod = platform::SpreadMethod::Pad, bool center = true,
        std::optional<platform::Matrix> matrix = std::nullopt, double focalPointRatio = 0);
    // Sizes in pixels; a reflected linear gradient of the first two colours, no
    // stroke. `curveOut` has no effect.
    static std::shared_ptr<platform::VectorShape> createVectorGradientPolygon(
        int numSides, double width, double height, double rotationInRads,
        const std::vector<std::uint32_t>& gradientColors, bool center = true, bool curve = false,
        bool curveOut = true);
    // Moves the shape so that its bounds are centred on the origin of a new container.
    static std::shared_ptr<platform::VectorContainer> centerVectorShapeRegistrationPoint(
        const std::shared_ptr<platform::VectorNode>& shape);

    // The corners of a regular polygon fitted to width x height (see resizing);
    // angle 0 points along +y, angles turn towards +x.
    static std::vector<platform::Point> createPolygonPoints(int numSides, double width, double height,
                                                            bool center, double rotationInRads);

private:
    // Scales the points so that the leftmost lands at -width / 2 and the topmost
    // at -height / 2 (0 when not centred): the spans are twice the negative
    // extents, so asymmetric polygons do not reach the opposite sides.
    static std::vector<platform::Point>& resizeVectorPolygonPoints(std::vector<platform::Point>& points,
                                                                   double width, double height, bool center);
    static void drawPolygonSides(platform::VectorShape& shape, int numSides, double width, double height,
                                 double rotationInRads, bool center, bool curve);
};
