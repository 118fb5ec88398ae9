#include <cmath>
#include <cstdint>

#include "assetgen/pictures/AtlasRegions.h"
#include "consts/ColorConsts.h"

namespace assetgen {

using canvas::GradientType;
using canvas::VectorShape;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A small fixed sequence for the hand-placed irregularities (veins, craters):
// the pictures must come out the same on every build.
class Jitter {
public:
    explicit Jitter(std::uint32_t seed) : state_(seed) {}
    double next() {
        state_ = static_cast<std::uint32_t>((static_cast<std::uint64_t>(state_) * 16807u) % 2147483647u);
        return state_ / 2147483647.0;
    }
    double between(double lo, double hi) { return lo + (hi - lo) * next(); }

private:
    std::uint32_t state_;
};

void radialDisc(VectorShape& s, double cx, double cy, double r, std::vector<std::uint32_t> colors,
                std::vector<double> alphas, std::vector<int> ratios, double focal = 0, double rotation = 0) {
    s.beginGradientFill(GradientType::Radial, std::move(colors), std::move(alphas), std::move(ratios),
                        canvas::gradientBox(2 * r, 2 * r, rotation, cx - r, cy - r),
                        canvas::SpreadMethod::Pad, canvas::InterpolationMethod::Rgb, focal);
    s.drawCircle(cx, cy, r);
    s.endFill();
}

// The eye's white is as wide as the ring of dots around it starts (0.45 of a
// 384-point stage each side); the moon behind it shows exactly as wide; the
// lid spans a 504-point stage, near the width of most of them. Each is drawn
// at that size, so none is stretched soft on screen.
constexpr double kScleraSize = 346;
constexpr double kMoonSize = 346;
constexpr double kLidWidth = 504, kLidHeight = 315;

void paintSclera(PaintContext& p) {
    const double c = kScleraSize / 2, r = c - 5;
    VectorShape s;
    radialDisc(s, c, c, r, {0xFFFEF3, ColorConsts::WHITE, ColorConsts::LIGHT, ColorConsts::SHADOW_LIGHT},
               {1, 1, 1, 1}, {0, 120, 205, 255}, -0.25, kPi / 4);
    p.draw(s);

    // A few fine veins creeping in from the rim.
    VectorShape veins;
    Jitter j(20240611);
    for (int i = 0; i < 11; ++i) {
        double a = i * 2 * kPi / 11 + j.between(-0.2, 0.2);
        double r0 = r - 1, r1 = r * j.between(0.68, 0.8);
        double bend = j.between(-0.12, 0.12);
        veins.lineStyle(j.between(0.9, 1.5), ColorConsts::FUCIA_RED, 0.28);
        veins.moveTo(c + r0 * std::cos(a), c + r0 * std::sin(a));
        double rm = (r0 + r1) / 2;
        veins.curveTo(c + rm * std::cos(a + bend), c + rm * std::sin(a + bend),
                      c + r1 * std::cos(a - bend / 2), c + r1 * std::sin(a - bend / 2));
    }
    veins.lineStyle(kLineWeight, kInk, 0.85);
    veins.drawCircle(c, c, r);
    p.draw(veins);
}

void paintIrisOverlay(PaintContext& p) {
    const double c = 90;
    VectorShape s;
    // The dark limbal ring where the iris meets the white, soft on the inside.
    radialDisc(s, c, c, 89, {kInk, kInk, kInk, kInk}, {0, 0, 0.6, 0.2}, {0, 196, 242, 255});
    s.lineStyle(kLineWeight, kInk, 0.7);
    s.drawCircle(c, c, 87);
    s.lineStyle();
    p.draw(s);

    // Window light on the glassy front of the eye.
    VectorShape glint;
    glint.beginGradientFill(GradientType::Radial, {0xFFFFFF, 0xFFFFFF}, {0.75, 0}, {0, 255},
                            canvas::gradientBox(44, 28, -kPi / 6, 36, 40));
    glint.drawEllipse(36, 40, 44, 28);
    glint.endFill();
    p.draw(glint, canvas::Matrix::translation(-58, -54)
                      .concat(canvas::Matrix::rotation(-kPi / 6))
                      .concat(canvas::Matrix::translation(58, 54)));
    VectorShape dot;
    radialDisc(dot, 116, 120, 7, {0xFFFFFF, 0xFFFFFF}, {0.5, 0}, {0, 255});
    dot.lineStyle(3, 0xFFFFFF, 0.25, false, canvas::CapsStyle::Round);
    arcPath(dot, c, c, 76, kPi * 0.1, kPi * 0.38, true);
    p.draw(dot);
}

void paintLid(PaintContext& p) {
    const double w = kLidWidth, h = kLidHeight;
    const double k = w / 256;  // the details were laid out on a lid 256 points wide
    // The lash edge: the same bow as the lash curve, a sixth of the height up at its control point.
    auto edge = [&](VectorShape& s, double lift, bool startsPath) {
        if (startsPath)
            s.moveTo(w, h - lift);
        else
            s.lineTo(w, h - lift);
        s.curveTo(w / 2, h - h / 6 - lift, 0, h - lift);
    };
    VectorShape s;
    s.beginGradientFill(GradientType::Linear, {ColorConsts::DARK, 0x22405A, ColorConsts::NAVY}, {1, 1, 1},
                        {0, 150, 255}, canvas::gradientBox(w, h, kPi / 2));
    s.moveTo(0, 0);
    s.lineTo(w, 0);
    edge(s, 0, false);
    s.lineTo(0, 0);
    s.endFill();
    // A lighter rim along the edge, as a band so it ends exactly at the sides, and the fold above it.
    s.beginFill(ColorConsts::LIGHT, 0.5);
    edge(s, 1.5 * k, true);
    s.lineTo(0, h - 5.5 * k);
    s.curveTo(w / 2, h - h / 6 - 5.5 * k, w, h - 5.5 * k);
    s.lineTo(w, h - 1.5 * k);
    s.endFill();
    s.lineStyle(2 * kLineWeight, kInk, 0.6);
    s.moveTo(w - 8 * k, h - 44 * k);
    s.curveTo(w / 2, h - h / 6 - 58 * k, 8 * k, h - 44 * k);
    s.lineStyle(4, 0xFFFFFF, 0.12);
    s.moveTo(w - 14 * k, h - 48 * k);
    s.curveTo(w / 2, h - h / 6 - 62 * k, 14 * k, h - 48 * k);
    p.draw(s);
}

void paintMoon(PaintContext& p) {
    const double c = kMoonSize / 2;
    const double k = c / 90;  // the seas were laid out on a moon 180 points wide
    const double r = 78 * k;
    VectorShape glow;
    radialDisc(glow, c, c, c,
               {ColorConsts::YELLOW_OVERLAY, ColorConsts::YELLOW_OVERLAY, ColorConsts::YELLOW_OVERLAY},
               {0.45, 0.3, 0}, {0, 200, 255});
    p.draw(glow);

    VectorShape disc;
    radialDisc(disc, c, c, r, {0xFFFDE6, ColorConsts::YELLOW_OVERLAY, ColorConsts::LIGHT, 0xC2BD9C},
               {1, 1, 1, 1}, {0, 90, 200, 255}, 0.35, -3 * kPi / 4);
    p.draw(disc);

    // Seas and craters, soft-edged.
    struct Crater {
        double x, y, r, a;
    };
    const Crater craters[] = {{64, 62, 17, 0.22},  {108, 52, 11, 0.2}, {116, 100, 20, 0.18},
                              {70, 116, 10, 0.22}, {94, 80, 6, 0.25},  {48, 92, 7, 0.2},
                              {130, 72, 6, 0.2},   {96, 136, 7, 0.18}};
    VectorShape marks;
    for (const Crater& crater : craters) {
        const double x = crater.x * k, y = crater.y * k, cr = crater.r * k;
        radialDisc(marks, x, y, cr,
                   {ColorConsts::SHADOW_DARK, ColorConsts::SHADOW_LIGHT, ColorConsts::SHADOW_LIGHT},
                   {crater.a, crater.a * 0.8, 0}, {0, 170, 255}, 0.3, kPi / 4);
        marks.lineStyle(2.5, 0xFFFFF4, 0.45);
        arcPath(marks, x, y, cr * 0.8, kPi * 0.15, kPi * 0.85, true);
        marks.lineStyle();
    }
    marks.lineStyle(kLineWeight, kInk, 0.55);
    marks.drawCircle(c, c, r);
    p.draw(marks);
}

void paintSplashEye(PaintContext& p) {
    // Drawn to be multiplied onto the splash: white leaves the rings underneath untouched.
    const double cx = 110, cy = 72;
    auto almond = [&](VectorShape& s) {
        s.moveTo(12, cy);
        s.cubicCurveTo(58, 12, 162, 12, 208, cy);
        s.cubicCurveTo(162, 128, 58, 128, 12, cy);
    };
    VectorShape white;
    white.beginGradientFill(GradientType::Radial, {0xFFFFFF, ColorConsts::WHITE, ColorConsts::LIGHT},
                            {1, 1, 1}, {0, 170, 255}, canvas::gradientBox(200, 110, 0, 10, 17));
    almond(white);
    white.endFill();
    p.draw(white);

    VectorShape iris;
    radialDisc(iris, cx, cy, 37, {ColorConsts::AQUA, 0x4A9A8A, ColorConsts::NAVY}, {1, 1, 1}, {0, 150, 255});
    iris.lineStyle(1.2, 0xFFFFFF, 0.35);
    for (int i = 0; i < 28; ++i) {
        double a = i * 2 * kPi / 28;
        iris.moveTo(cx + 18 * std::cos(a), cy + 18 * std::sin(a));
        iris.lineTo(cx + 33 * std::cos(a + 0.05), cy + 33 * std::sin(a + 0.05));
    }
    iris.lineStyle(kLineWeight, kInk, 0.8);
    iris.drawCircle(cx, cy, 37);
    iris.lineStyle();
    iris.beginFill(kInk);
    iris.drawCircle(cx, cy, 15);
    iris.endFill();
    iris.beginFill(0xFFFFFF);
    iris.drawCircle(cx - 11, cy - 12, 6);
    iris.endFill();
    iris.beginFill(0xFFFFFF, 0.8);
    iris.drawCircle(cx + 12, cy + 10, 2.5);
    iris.endFill();
    p.draw(iris);

    VectorShape line;
    line.lineStyle(kLineWeight, kInk);
    almond(line);
    // The upper lid's crease and lashes.
    line.lineStyle(kLineWeight, kInk, 0.45);
    line.moveTo(40, 36);
    line.cubicCurveTo(80, 10, 140, 10, 180, 36);
    line.lineStyle(kLineWeight, kInk);
    for (int i = 0; i < 7; ++i) {
        double t = 0.2 + i * 0.1;
        double u = 1 - t;
        // Point and normal on the upper lid curve.
        double x = u * u * u * 12 + 3 * u * u * t * 58 + 3 * u * t * t * 162 + t * t * t * 208;
        double y = u * u * u * cy + 3 * u * u * t * 12 + 3 * u * t * t * 12 + t * t * t * cy;
        double lean = (t - 0.5) * 1.2;
        double len = 11 - std::abs(t - 0.5) * 8;
        line.moveTo(x, y - 1);
        line.curveTo(x + lean * len * 0.3, y - len * 0.7, x + lean * len, y - len);
    }
    p.draw(line);
}

}  // namespace

void addEyeRegions(std::vector<RegionSpec>& out) {
    out.push_back({"sclera", static_cast<int>(kScleraSize), static_cast<int>(kScleraSize), 2, paintSclera});
    out.push_back({"irisOverlay", 180, 180, 1, paintIrisOverlay});
    out.push_back({"lid", static_cast<int>(kLidWidth), static_cast<int>(kLidHeight), 1, paintLid});
    out.push_back({"moon", static_cast<int>(kMoonSize), static_cast<int>(kMoonSize), 3, paintMoon});
    out.push_back({"splashEye", 220, 144, 1, paintSplashEye});
}

}  // namespace assetgen
