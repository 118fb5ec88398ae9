/*
 * Draws shapes in code, bakes them into textures and wraps those in sprites; some functions
 * instead return the vector node for the caller to use. The ready-made circles, rectangles and
 * dashed lines are drawn at bakeScale() times their size and end in getSpriteFromVectorShape(),
 * which passes the same factor to the bake. The polygon functions share one path: points on a
 * circle, fitted to a width and height, then joined by lines or curves. Textures end up inside the
 * images of the returned sprites, where queueImageTextures() can collect them.
 */
#include "framework/utils/DisplayObjectUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/utils/ImageUtils.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite3D.h"
#include "platform/draw/Bake.h"
#include "platform/render/RenderTexture.h"

using platform::Point;
using platform::VectorShape;

namespace {

constexpr double PI = std::numbers::pi;

// The bakes use the whole-number factor the atlases are drawn at.
int bakeScale() {
    // The lower limit of 1 keeps a factor of 0 from collapsing the sizes multiplied by it.
    return std::max(1, ImageUtils::scaleFactor());
}

// Each call makes a new image around the given texture, so many sprites can share one upload.
std::shared_ptr<platform::Sprite> spriteOf(const platform::TexturePtr& texture) {
    auto sprite = platform::make<platform::Sprite>();
    sprite->addChild(platform::make<platform::Image>(texture));
    return sprite;
}

}  // namespace

std::shared_ptr<platform::Sprite> DisplayObjectUtils::getSpriteFromVectorShape(
    const platform::VectorNode& shape, bool flatten) {
    // The bake is sized by BoundsExtent here but by BoundsSize in getTextureFromVectorShape(), so
    // one cannot simply be swapped for the other.
    auto texture = platform::bakeVector(shape, platform::BakeSize::BoundsExtent, bakeScale(), true);
    auto sprite = spriteOf(texture);
    if (flatten) sprite->flatten();
    return sprite;
}

platform::TexturePtr DisplayObjectUtils::getTextureFromVectorShape(const platform::VectorNode& shape) {
    return platform::bakeVector(shape, platform::BakeSize::BoundsSize, bakeScale(), true);
}

std::shared_ptr<platform::Sprite3D> DisplayObjectUtils::getSprite3DFromVectorShape(
    const platform::VectorNode& shape) {
    // The texture size is passed explicitly, with the fraction dropped: a shape 40.9 wide is baked
    // 40 wide.
    const int w = static_cast<int>(shape.width()), h = static_cast<int>(shape.height());
    auto sprite = platform::make<platform::Sprite3D>();
    sprite->addChild(platform::make<platform::Image>(platform::bakeVector(shape, w, h, bakeScale(), true)));
    return sprite;
}

platform::TexturePtr DisplayObjectUtils::getTextureFromSprite(platform::DisplayObject& sprite) {
    return platform::RenderTexture::fromDisplayObject(sprite);
}

std::shared_ptr<platform::Sprite> DisplayObjectUtils::createCircle(int radius, int color, bool border,
                                                                   int borderLineThickness,
                                                                   int borderLineColor) {
    const int s = bakeScale();
    // From here on sizes are in scaled units. Radius 10 with a border of 3 at factor 2 gives r =
    // 20, t = 6 and c = 23, so the stroke's outer edge runs from 0 to 46 and nothing falls on the
    // negative side.
    const double r = static_cast<double>(radius) * s;
    const double t = static_cast<double>(borderLineThickness) * s;
    // The stroke straddles the circle, so a border pushes the centre out by half of it.
    const double c = border ? std::trunc(r + t / 2) : r;
    VectorShape shape;
    if (border) shape.lineStyle(t, static_cast<std::uint32_t>(borderLineColor));
    // A colour of -1 means no fill and leaves just the outline; 0 is a real black fill.
    if (color != -1) shape.beginFill(static_cast<std::uint32_t>(color));
    shape.drawCircle(c, c, r);
    shape.endFill();
    return getSpriteFromVectorShape(shape, false);
}

std::shared_ptr<platform::Sprite> DisplayObjectUtils::createCircleWithDropShadow(
    int radius, int color, int dropShadowColor, double distance, double angle, double dropShadowAlpha,
    bool border, int borderLineThickness, int borderLineColor) {
    auto circle = createCircle(radius, color, border, borderLineThickness, borderLineColor);
    auto shadow = createCircle(radius, dropShadowColor, false);
    shadow->setAlpha(dropShadowAlpha);
    // The angle is in radians: 0.785 with a distance of 4 moves the shadow by about 2.8 on both
    // axes.
    shadow->setPosition(std::cos(angle) * distance, std::sin(angle) * distance);
    auto sprite = platform::make<platform::Sprite>();
    // The shadow goes in first so that the circle is drawn over it.
    sprite->addChild(shadow);
    sprite->addChild(circle);
    return sprite;
}

std::shared_ptr<platform::Sprite> DisplayObjectUtils::createRoundedRectangle(
    double width, double height, std::uint32_t color, double elipseWidth, double elipseHeight, bool border,
    double borderLineThickness, std::uint32_t borderLineColor) {
    const int s = bakeScale();
    const double w = width * s, h = height * s, t = borderLineThickness * s;
    auto shape = std::make_shared<VectorShape>();
    if (border) shape->lineStyle(t, borderLineColor);
    shape->beginFill(color);
    shape->drawRoundRect(0, 0, w, h, elipseWidth, elipseHeight);
    shape->endFill();
    // Half of the stroke lies outside the rectangle. A stroke of 4 would start at -2, and the
    // shift brings its edge to 0.
    if (border) {
        shape->x = t / 2;
        shape->y = t / 2;
    }
    // The shift sits on the shape node itself, so the shape is baked through a parent in which
    // that position counts.
    platform::VectorContainer container;
    container.addChild(shape);
    return getSpriteFromVectorShape(container, false);
}

std::shared_ptr<platform::Sprite> DisplayObjectUtils::createRoundedRectangleWithDropShadow(
    double width, double height, std::uint32_t color, std::uint32_t dropShadowColor, double elipseWidth,
    double elipseHeight, double distance, double angle, double dropShadowAlpha, bool border,
    double borderLineThickness, std::uint32_t borderLineColor) {
    auto panel = createRoundedRectangle(width, height, color, elipseWidth, elipseHeight, border,
                                        borderLineThickness, borderLineColor);
    // The shadow has no border of its own and, as with the circle, is added before the panel so
    // that it lies underneath.
    auto shadow = createRoundedRectangle(width, height, dropShadowColor, elipseWidth, elipseHeight, false);
    shadow->setAlpha(dropShadowAlpha);
    shadow->setPosition(std::cos(angle) * distance, std::sin(angle) * distance);
    auto sprite = platform::make<platform::Sprite>();
    sprite->addChild(shadow);
    sprite->addChild(panel);
    return sprite;
}

std::shared_ptr<platform::Sprite> DisplayObjectUtils::createDashedLine(double width, double lineThickness,
                                                                       std::uint32_t lineColor,
                                                                       int numDashes) {
    const int s = bakeScale();
    const double w = width * s, t = lineThickness * s;
    VectorShape shape;
    // Without dashes the division is skipped and the shape stays empty.
    if (numDashes > 0) {
        // Each period is three quarters dash and one quarter gap. A scaled width of 100 with 5
        // dashes gives periods of 20 and dashes of 15: 0 to 15, 20 to 35 and so on. The last gap
        // stays empty, so the visible line ends at 95.
        const double period = w / numDashes;
        const double dash = period * 0.75;
        // Caps would lengthen each dash at both ends and eat into the gaps, so they are turned
        // off.
        shape.lineStyle(t, lineColor, 1, false, platform::CapsStyle::None);
        shape.moveTo(0, 0);
        for (int i = 0; i < numDashes; ++i) {
            shape.lineTo(period * i + dash, 0);
            shape.moveTo(period * (i + 1), 0);
        }
    }
    return getSpriteFromVectorShape(shape, false);
}

std::shared_ptr<platform::Sprite> DisplayObjectUtils::createDottedEllipse(
    double width, double height, int numDotsPerRing, double dotRadius, std::uint32_t fillColor,
    double dotScaleX, double dotScaleY, std::vector<platform::TexturePtr>* textureDisposalQueue) {
    const double r = dotRadius * bakeScale();
    VectorShape dot;
    dot.beginFill(fillColor);
    // Centred on (r, r), the dot covers 0 to 2r on both axes and stays in positive coordinates.
    dot.drawCircle(r, r, r);
    dot.endFill();
    // One upload serves the whole ring.
    auto texture = getTextureFromVectorShape(dot);
    // The caller gets the shared texture once. Running queueImageTextures() over the ring instead
    // would add it once per dot.
    if (textureDisposalQueue) textureDisposalQueue->push_back(texture);

    auto ring = platform::make<platform::Sprite>();
    const double step = numDotsPerRing > 0 ? 2 * PI / numDotsPerRing : 0;
    for (int i = 0; i < numDotsPerRing; ++i) {
        auto holder = spriteOf(texture);
        // Centring comes first so that the rotation and scaling below turn and stretch the dot
        // about its own middle.
        ImageUtils::centerRegistrationPoint(holder);
        // Width and height act as radii here: the dot centres reach from -width to width, so the
        // ring is twice as wide as the argument.
        holder->setPosition(std::cos(step * i) * width, std::sin(step * i) * height);
        // Turning each dot by its own angle makes its x axis point outwards on a circular ring, so
        // dotScaleX stretches along the radius and dotScaleY along the ring.
        holder->setRotation(step * i);
        // NaN stands for "not given" and keeps the scale the holder already has.
        if (!std::isnan(dotScaleX)) holder->setScaleX(dotScaleX);
        if (!std::isnan(dotScaleY)) holder->setScaleY(dotScaleY);
        ring->addChild(holder);
    }
    return ring;
}

std::shared_ptr<platform::VectorContainer> DisplayObjectUtils::createVectorEllipse(
    double x, double y, double width, double height, std::uint32_t lineColor, double lineThickness,
    double lineThicknessVariationPercentage, double lineThicknessVariationOffsetRads,
    std::optional<std::uint32_t> fillColor) {
    const int s = bakeScale();
    const double w = width * s, h = height * s, t = lineThickness * s;
    auto shape = std::make_shared<VectorShape>();
    if (fillColor) {
        shape->beginFill(*fillColor);
        shape->x += t / 2;
        shape->y += t / 2;
    }
    const double percentage = lineThicknessVariationPercentage;
    // NaN and 0 both mean an even stroke, which a single ellipse can draw.
    if (!std::isnan(percentage) && percentage != 0) {
        // 300 short segments, each with its own stroke width: the width follows
        // one sine wave around the ring.
        constexpr int N = 300;
        const double step = 2 * PI / N;
        const double p = percentage / 100;
        // The part of the stroke that does not vary. With t = 10 and 40 percent, base is 6 and the
        // wave adds 0 to 4, so the width swings between 6 and 10.
        const double base = (100 - percentage) / 100 * t;
        const double off =
            std::isnan(lineThicknessVariationOffsetRads) ? 0 : lineThicknessVariationOffsetRads;
        for (int i = 0; i < N; ++i) {
            const double a = step * i;
            const double px = std::cos(a) * w / 2 + x, py = std::sin(a) * h / 2 + y;
            shape->lineStyle((std::sin(a + off) * t + t) / 2 * p + base, lineColor);
            // The pen has to be set down on the ring first, or the first segment would start from
            // wherever the pen was.
            if (i == 0) shape->moveTo(px, py);
            shape->lineTo(px, py);
            // The last point sits one step short of the full turn, so one more line back to angle
            // 0 closes the ring.
            if (i == N - 1) shape->lineTo(w / 2 + x, y);
        }
        // The ring is centred on (x, y) here: bring it into positive coordinates.
        const double cx = ((std::sin(PI + off) * t / 2 + t) * p + base) / 2;
        const double cy = ((std::cos(PI + off) * t / 2 + t) * p + base) / 2;
        shape->x += w / 2 + cx;
        shape->y += h / 2 + cy;
    } else {
        shape->lineStyle(t, lineColor);
        shape->drawEllipse(x, y, w, h);
    }
    shape->endFill();
    auto container = std::make_shared<platform::VectorContainer>();
    container->addChild(shape);
    return container;
}

// Scales the points in place and returns the same vector. The size is judged from the smallest
// coordinate on each axis, doubled, so the polygon is expected to lie around the origin. With a
// smallest x of -50 and a width of 200 the factor is 2 and that point lands on -100; when center
// is false, half the width is added and it lands on 0.
std::vector<Point>& DisplayObjectUtils::resizeVectorPolygonPoints(std::vector<Point>& points, double width,
                                                                  double height, bool center) {
    if (points.empty()) return points;
    double mx = points[0].x, my = points[0].y;
    for (const auto& pt : points) {
        mx = std::min(mx, pt.x);
        my = std::min(my, pt.y);
    }
    const double spanX = 2 * std::abs(mx), spanY = 2 * std::abs(my);
    // A polygon with nothing on the negative side of an axis cannot be fitted along it.
    const double kx = spanX > 0 ? width / spanX : 0;
    const double ky = spanY > 0 ? height / spanY : 0;
    for (auto& pt : points) {
        pt.x *= kx;
        pt.y *= ky;
        if (!center) {
            pt.x += width / 2;
            pt.y += height / 2;
        }
    }
    return points;
}

std::vector<Point> DisplayObjectUtils::createPolygonPoints(int numSides, double width, double height,
                                                           bool center, double rotationInRads) {
    std::vector<Point> points;
    if (numSides <= 0) return points;
    // Starting half a side's angle round gives an unrotated square level sides: its corners lie at
    // 45 degrees, about 70.7 from each axis, and a width of 100 brings them to 50.
    double a = PI / numSides + rotationInRads;
    for (int i = 0; i < numSides; ++i) {
        // The radius of 100 cancels out in the fitting. As fitting follows rotation, a turned
        // polygon is stretched to the requested size as well.
        points.push_back({std::sin(a) * 100, std::cos(a) * 100});
        a += 2 * PI / numSides;
    }
    return resizeVectorPolygonPoints(points, width, height, center);
}

void DisplayObjectUtils::drawPolygonSides(VectorShape& shape, int numSides, double width, double height,
                                          double rotationInRads, bool center, bool curve) {
    auto points = createPolygonPoints(numSides, width, height, center, rotationInRads);
    // Catches a numSides of zero or less before back() is called and before the division by
    // numSides below.
    if (points.empty()) return;
    // Starting at the last point makes side i run from point i - 1 to point i, so the loop closes
    // the outline without an extra line.
    shape.moveTo(points.back().x, points.back().y);
    if (!curve) {
        for (const auto& pt : points) shape.lineTo(pt.x, pt.y);
        return;
    }
    // Control points at the full radius either side of each side's middle angle bulge the sides outwards.
    const double half = PI / numSides;
    // createPolygonPoints() adds half to the rotation itself, so it is taken off here to reach the
    // middle of side i. For a square half is 45 degrees, which puts the two control points about
    // 15 degrees before and after that middle.
    auto c1 = createPolygonPoints(numSides, width, height, center, rotationInRads - half - 0.33 * half);
    auto c2 = createPolygonPoints(numSides, width, height, center, rotationInRads - half + 0.33 * half);
    for (int i = 0; i < numSides; ++i) {
        shape.cubicCurveTo(c1[i].x, c1[i].y, c2[i].x, c2[i].y, points[i].x, points[i].y);
    }
}

std::shared_ptr<VectorShape> DisplayObjectUtils::createVectorPolygon(
    int numSides, double width, double height, double rotationInRads, std::uint32_t lineColor,
    double lineThickness, bool center, std::optional<std::uint32_t> fillColor, bool curve) {
    auto shape = std::make_shared<VectorShape>();
    // A thickness of NaN or 0 leaves the stroke out. Unlike in createVectorEllipse(), the sizes
    // are used as given and not multiplied by bakeScale().
    if (!std::isnan(lineThickness) && lineThickness != 0) shape->lineStyle(lineThickness, lineColor);
    // Black counts as "no fill": callers pass 0 to get an outline.
    if (fillColor && *fillColor != 0) shape->beginFill(*fillColor);
    drawPolygonSides(*shape, numSides, width, height, rotationInRads, center, curve);
    shape->endFill();
    return shape;
}

std::shared_ptr<VectorShape> DisplayObjectUtils::createVectorGradientCircle(
    double radius, std::vector<std::uint32_t> gradientColors, std::vector<double> alphas,
    std::vector<int> ratios, platform::GradientType fillType, platform::SpreadMethod spreadMethod,
    bool /*center*/, std::optional<platform::Matrix> matrix, double focalPointRatio) {
    const double r = radius * bakeScale();
    // Each empty list is filled on its own with two entries, so a caller passing three colours
    // must also pass three alphas and three ratios.
    if (gradientColors.empty()) gradientColors = {0x000000, 0xFFFFFF};
    if (alphas.empty()) alphas = {1, 1};
    if (ratios.empty()) ratios = {1, 255};
    // A radial gradient without a matrix gets a box of the circle's own size, matching the circle
    // drawn at (r, r).
    if (!matrix && fillType == platform::GradientType::Radial) matrix = platform::gradientBox(2 * r, 2 * r);
    auto shape = std::make_shared<VectorShape>();
    shape->beginGradientFill(fillType, std::move(gradientColors), std::move(alphas), std::move(ratios),
                             matrix, spreadMethod, platform::InterpolationMethod::Rgb, focalPointRatio);
    shape->drawCircle(r, r, r);
    shape->endFill();
    return shape;
}

std::shared_ptr<VectorShape> DisplayObjectUtils::createVectorGradientPolygon(
    int numSides, double width, double height, double rotationInRads,
    const std::vector<std::uint32_t>& gradientColors, bool center, bool curve, bool /*curveOut*/) {
    // Only the first two colours count. A single colour is used for both ends and gives an even
    // fill; an empty list gives black.
    std::uint32_t from = gradientColors.empty() ? 0x000000 : gradientColors[0];
    std::uint32_t to = gradientColors.size() < 2 ? from : gradientColors[1];
    auto shape = std::make_shared<VectorShape>();
    // The gradient box is turned a quarter so the colours run along the height. For a height of
    // 160 it is 100 tall, and past its end Reflect runs the colours backwards.
    shape->beginGradientFill(platform::GradientType::Linear, {from, to}, {1, 1}, {45, 255},
                             platform::gradientBox(width, height / 1.6, PI / 2),
                             platform::SpreadMethod::Reflect);
    drawPolygonSides(*shape, numSides, width, height, rotationInRads, center, curve);
    shape->endFill();
    return shape;
}

std::shared_ptr<platform::VectorContainer> DisplayObjectUtils::centerVectorShapeRegistrationPoint(
    const std::shared_ptr<platform::VectorNode>& shape) {
    auto container = std::make_shared<platform::VectorContainer>();
    // A missing shape gives an empty container, so the result is never null.
    if (!shape) return container;
    platform::Rectangle b = shape->getBounds();
    // Moves the shape that was passed in, not a copy. Bounds from 10 to 50 have their middle at
    // 30, so x drops by 30 and the middle falls on the container's origin.
    shape->x -= b.x + b.width / 2;
    shape->y -= b.y + b.height / 2;
    container->addChild(shape);
    return container;
}

// Walks the whole tree below the container, depth first. A texture shared by several images is
// queued once per image, so whoever empties the queue must expect duplicates.
void DisplayObjectUtils::queueImageTextures(const platform::DisplayObjectContainer& container,
                                            std::vector<platform::TexturePtr>& queue) {
    for (const auto& child : container.children()) {
        // Children that are neither images nor containers are passed over.
        if (auto* image = dynamic_cast<platform::Image*>(child.get())) {
            queue.push_back(image->texture());
        } else if (auto* inner = dynamic_cast<platform::DisplayObjectContainer*>(child.get())) {
            queueImageTextures(*inner, queue);
        }
    }
}
