#include <algorithm>
#include <cmath>
#include <string>

#include "assetgen/pictures/AtlasRegions.h"
#include "consts/ColorConsts.h"

namespace assetgen {

using canvas::GradientType;
using canvas::Matrix;
using canvas::VectorShape;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Opens an opaque top-to-bottom gradient, which the caller must close with endFill. Without ratios
// the colours are spread evenly: three give 0, 127 and 255, as the division drops the fraction.
// The max keeps a single colour from dividing by zero. No x is needed, because a gradient turned
// to run downwards has the same colour all along a row.
void verticalFill(VectorShape& s, std::vector<std::uint32_t> colors, double top, double height,
                  std::vector<int> ratios = {}) {
    if (ratios.empty())
        for (std::size_t i = 0; i < colors.size(); ++i)
            ratios.push_back(static_cast<int>(255 * i / std::max<std::size_t>(1, colors.size() - 1)));
    // Sized from colors before the call below moves that vector away.
    std::vector<double> alphas(colors.size(), 1.0);
    s.beginGradientFill(GradientType::Linear, std::move(colors), std::move(alphas), std::move(ratios),
                        canvas::gradientBox(height, height, kPi / 2, 0, top));
}

// Shrinks a picture about its box's centre by k and lifts it: room at the
// bottom and sides for a soft shadow, which the atlas would otherwise cut flat.
Matrix roomForShadow(double w, double h, double k, double lift) {
    // The steps apply in the order written: centre to the origin, scale, then back and up. With a
    // 100-point box, k = 0.96 and lift = 1.5, a bottom edge at 95 goes to 45, then 43.2, then
    // 91.7, so the room below grows from 5 to 8.3.
    return Matrix::translation(-w / 2, -h / 2)
        .concat(Matrix::scaling(k, k))
        .concat(Matrix::translation(w / 2, h / 2 - lift));
}

// A level tile: taller than wide, so that the level number (centred) and the
// accuracy under it (35 points above the bottom) each have a line of their own.
constexpr int kMarqueeW = 108, kMarqueeH = 110;

void paintMarqueeBg(PaintContext& p) {
    VectorShape s;
    verticalFill(s, {0xFFFFF4, ColorConsts::WHITE, ColorConsts::LIGHT}, 3, kMarqueeH - 8, {0, 90, 255});
    s.lineStyle(kLineWeight, kInk);
    s.drawRoundRect(4, 3, kMarqueeW - 8, kMarqueeH - 8, 30);
    s.endFill();
    s.lineStyle(2, 0xFFFFFF, 0.7);
    s.moveTo(14, 8);
    s.lineTo(kMarqueeW - 14, 8);
    p.drawWithShadow(s, {0, 2, 2.5, 0.3}, roomForShadow(kMarqueeW, kMarqueeH, 0.96, 1.5));
}

void paintLock(PaintContext& p) {
    VectorShape s;
    // The shackle: an ink band with a grey core.
    for (auto [thickness, color] : {std::pair{9.0, kInk}, std::pair{4.0, 0xC9CBB8u}}) {
        // The same path is stroked twice: 4 points of grey over 9 of ink leave 2.5 of ink on each
        // side. The arc spans x 11 to 29, meeting both straight legs. The flat ends at y 25 are
        // hidden by the body, which starts at y 21 and is drawn afterwards.
        s.lineStyle(thickness, color, 1, false, canvas::CapsStyle::None);
        s.moveTo(11, 25);
        s.lineTo(11, 17);
        arcPath(s, 20, 17, 9, kPi, 2 * kPi, false);
        s.lineTo(29, 25);
    }
    s.lineStyle();
    verticalFill(s, {0xFFC27F, ColorConsts::ORANGE, 0xD9702A}, 21, 25, {0, 110, 255});
    s.lineStyle(kLineWeight, kInk);
    s.drawRoundRect(5, 21, 30, 24, 12);
    s.endFill();
    s.lineStyle();
    s.beginFill(kInk);
    s.drawCircle(20, 31, 3.4);
    s.endFill();
    s.beginFill(kInk);
    // The slot starts at y 32, inside the round hole that reaches down to 34.4, so the two read as
    // one keyhole.
    s.moveTo(18, 32);
    s.lineTo(22, 32);
    s.lineTo(21.5, 39);
    s.lineTo(18.5, 39);
    s.lineTo(18, 32);
    s.endFill();
    s.lineStyle(2, 0xFFFFFF, 0.45);
    s.moveTo(10, 25);
    s.lineTo(30, 25);
    p.drawWithShadow(s, {0, 1.5, 2, 0.3}, roomForShadow(40, 48, 0.92, 1.5));
}

// Stars share one shape so a fill star lies exactly over its base.
void starShape(VectorShape& s, double w, bool lit, bool small) {
    // The geometry depends on w and small but not on lit, which keeps a lit star exactly over its
    // unlit partner. The large star spans y 4.5 to 45.5 in its 46-point box, and the small one 2.4
    // to 20.8 in 21.
    double cx = w / 2, outer = small ? 9.2 : 20.5, inner = outer * 0.47;
    double cy = small ? 11.6 : 25;
    if (lit)
        verticalFill(s, {0xFFFDE0, ColorConsts::YELLOW, ColorConsts::ORANGE}, cy - outer, 2 * outer,
                     {0, 100, 255});
    else
        s.beginFill(kInk, small ? 0.28 : 0.3);
    s.lineStyle(kLineWeight, kInk, lit ? 1 : 0.7);
    starPath(s, cx, cy, outer, inner);
    s.endFill();
    if (lit) {
        s.lineStyle(small ? 1.5 : 2.5, 0xFFFFFF, 0.6);
        s.moveTo(cx - outer * 0.42, cy - outer * 0.28);
        s.lineTo(cx - outer * 0.12, cy - outer * 0.28);
    }
}

// w and h must be the region's own size, since the star is centred from w and the small one
// shrinks about the middle of that box. Only the lit star casts a shadow.
void paintStar(PaintContext& p, double w, double h, bool lit, bool small) {
    VectorShape s;
    starShape(s, w, lit, small);
    // The small stars fill their box: both shrink alike, so the lit one still covers the unlit one.
    const Matrix m = small ? roomForShadow(w, h, 0.88, 0.8) : Matrix{};
    if (lit)
        p.drawWithShadow(s, {0, 1, small ? 1.2 : 2, 0.25}, m);
    else
        p.draw(s, m);
}

// The 44-point icons (upgrade kinds, share) all leave the same room.
const Matrix kIconRoom = roomForShadow(44, 44, 0.88, 1);

void paintSeedIcon(PaintContext& p) {
    VectorShape s;
    // Two leaves sprouting from the seed.
    s.beginGradientFill(GradientType::Linear, {0xA8E3C3, ColorConsts::AQUA}, {1, 1}, {0, 255},
                        canvas::gradientBox(30, 16, 0, 7, 4));
    s.lineStyle(kLineWeight, kInk);
    s.moveTo(22, 19);
    s.cubicCurveTo(18, 8, 10, 5, 5, 7);
    s.cubicCurveTo(6, 15, 14, 20, 22, 19);
    s.endFill();
    s.beginGradientFill(GradientType::Linear, {0xA8E3C3, ColorConsts::AQUA}, {1, 1}, {0, 255},
                        canvas::gradientBox(30, 16, 0, 7, 4));
    s.moveTo(22, 19);
    s.cubicCurveTo(25, 7, 33, 3, 39, 4);
    s.cubicCurveTo(38, 13, 31, 19, 22, 19);
    s.endFill();
    // The seed is drawn after the leaves and its top at y 17 covers the point at y 19 where they
    // meet. The stroke set for the first leaf still applies here.
    verticalFill(s, {0xF4DDB4, 0xD9A86C, 0xA8743F}, 18, 24);
    s.moveTo(22, 17);
    s.cubicCurveTo(33, 22, 33, 40, 22, 41);
    s.cubicCurveTo(11, 40, 11, 22, 22, 17);
    s.endFill();
    s.lineStyle(2, 0xFFFFFF, 0.5);
    s.moveTo(17, 27);
    s.curveTo(17, 23, 20, 22);
    p.drawWithShadow(s, {0, 1.5, 2, 0.3}, kIconRoom);
}

void paintSunIcon(PaintContext& p) {
    const double c = 22;
    VectorShape s;
    s.beginFill(ColorConsts::ORANGE);
    s.lineStyle(kLineWeight, kInk);
    for (int i = 0; i < 10; ++i) {
        // The quarter turn back points the first ray straight up. Rays stand 36 degrees apart and
        // each base covers about 23, so gaps remain. Their bases lie at radius 13, at the edge of
        // the disc of 12.5 drawn next.
        double a = i * 2 * kPi / 10 - kPi / 2;
        double spread = 0.2;
        s.moveTo(c + 13 * std::cos(a - spread), c + 13 * std::sin(a - spread));
        s.lineTo(c + 20 * std::cos(a), c + 20 * std::sin(a));
        s.lineTo(c + 13 * std::cos(a + spread), c + 13 * std::sin(a + spread));
    }
    s.endFill();
    s.beginGradientFill(GradientType::Radial, {0xFFFDE0, ColorConsts::YELLOW, ColorConsts::ORANGE}, {1, 1, 1},
                        {0, 110, 255}, canvas::gradientBox(30, 30, -3 * kPi / 4, c - 15, c - 15),
                        canvas::SpreadMethod::Pad, canvas::InterpolationMethod::Rgb, 0.4);
    s.drawCircle(c, c, 12.5);
    s.endFill();
    p.drawWithShadow(s, {0, 1.5, 2, 0.3}, kIconRoom);
}

// Draws a cloud at scale k with its corner at (ox, oy). All outlines come first at double width,
// then the fills cover their inner halves and the lines between puffs, leaving a single outer
// edge. The line width does not scale with k. No stroke is left on the shape.
void cloudShape(VectorShape& s, double ox, double oy, double k) {
    struct Puff {
        double x, y, r;
    };
    const Puff puffs[] = {{12, 20, 8}, {21, 13, 10}, {31, 18, 8}};
    auto fill = [&] {
        verticalFill(s, {0xFFFFF4, ColorConsts::WHITE, 0xC9CBB8}, oy + 3 * k, 26 * k, {0, 120, 255});
    };
    s.lineStyle(2 * kLineWeight, kInk);
    for (const Puff& q : puffs) s.drawCircle(ox + q.x * k, oy + q.y * k, q.r * k);
    s.drawRoundRect(ox + 4 * k, oy + 18 * k, 36 * k, 10 * k, 10 * k);
    s.lineStyle();
    for (const Puff& q : puffs) {
        fill();
        s.drawCircle(ox + q.x * k, oy + q.y * k, q.r * k);
        s.endFill();
    }
    fill();
    s.drawRoundRect(ox + 4 * k, oy + 18 * k, 36 * k, 10 * k, 10 * k);
    s.endFill();
}

// Draws a drop 8 points wide and 11.5 tall hanging from its tip at (x, y), and leaves its stroke
// set on the shape.
void dropShape(VectorShape& s, double x, double y) {
    verticalFill(s, {0xE6F7F8, 0x9ED3DE, 0x4F9BB0}, y, 11);
    s.lineStyle(2, kInk);
    s.moveTo(x, y);
    s.cubicCurveTo(x + 1.5, y + 3, x + 4, y + 5, x + 4, y + 7.5);
    s.cubicCurveTo(x + 4, y + 10, x + 2, y + 11.5, x, y + 11.5);
    s.cubicCurveTo(x - 2, y + 11.5, x - 4, y + 10, x - 4, y + 7.5);
    s.cubicCurveTo(x - 4, y + 5, x - 1.5, y + 3, x, y);
    s.endFill();
}

void paintRainIcon(PaintContext& p) {
    VectorShape s;
    dropShape(s, 13, 29);
    dropShape(s, 22.5, 30);
    dropShape(s, 32, 29);
    // Drawn after the drops so that its base, at y 30 plus the outline, covers their tips at y 29
    // and 30.
    cloudShape(s, 0, 2, 1);
    p.drawWithShadow(s, {0, 1.5, 2, 0.3}, kIconRoom);
}

void paintMoonIcon(PaintContext& p) {
    VectorShape s;
    s.beginGradientFill(GradientType::Linear, {0xFFFDE6, ColorConsts::YELLOW_OVERLAY, ColorConsts::LIGHT},
                        {1, 1, 1}, {0, 110, 255}, canvas::gradientBox(32, 32, kPi / 4, 4, 6));
    s.lineStyle(kLineWeight, kInk);
    crescentPath(s, 19, 24, 16, 9, -6, 13);
    s.endFill();
    // A thinner line than the crescent's, kept for both of the little stars.
    s.lineStyle(1.8, kInk);
    s.beginFill(ColorConsts::YELLOW);
    starPath(s, 34, 24, 4.5, 2, 4);
    s.endFill();
    s.beginFill(ColorConsts::YELLOW);
    starPath(s, 29, 9, 3.5, 1.6, 4);
    s.endFill();
    p.drawWithShadow(s, {0, 1.5, 2, 0.3}, kIconRoom);
}

void paintShareIcon(PaintContext& p) {
    VectorShape s;
    s.beginGradientFill(GradientType::Radial, {0xFFFFF4, ColorConsts::WHITE, ColorConsts::LIGHT}, {1, 1, 1},
                        {0, 140, 255}, canvas::gradientBox(44, 44, -3 * kPi / 4, 0, -1),
                        canvas::SpreadMethod::Pad, canvas::InterpolationMethod::Rgb, 0.4);
    s.lineStyle(kLineWeight, kInk);
    s.drawCircle(22, 21, 18.5);
    s.endFill();
    // The links go down before the dots, which hide their ends. The dots repeat these three
    // points, so move both together.
    s.lineStyle(kLineWeight, ColorConsts::NAVY);
    s.moveTo(15, 21);
    s.lineTo(28.5, 13.5);
    s.moveTo(15, 21);
    s.lineTo(28.5, 28.5);
    s.lineStyle();
    for (auto [x, y] : {std::pair{15.0, 21.0}, std::pair{28.5, 13.5}, std::pair{28.5, 28.5}}) {
        s.beginFill(ColorConsts::NAVY);
        s.drawCircle(x, y, 4.2);
        s.endFill();
    }
    p.drawWithShadow(s, {0, 2, 2, 0.3}, kIconRoom);
}

void paintTitle(PaintContext& p) {
    const std::string word = "brisolen";
    // Text wider than 282 points at size 58 is scaled down to fit, and narrower text keeps 58. A
    // measured width of 300 would give 58 * 282 / 300, about 54.5. That leaves 9 points on each
    // side of the 300-point box.
    double size = std::min(58.0, 58.0 * 282.0 / p.textWidth(word, 58));
    p.layerWithShadow(
        [&](PaintContext& layer) {
            layer.text(word, size, 150, 58, ColorConsts::ORANGE, ColorConsts::FUCIA_RED, kLineWeight);
        },
        {0, 3, 3, 0.35});
}

void paintKeyboard(PaintContext& p) {
    VectorShape panel;
    panel.beginFill(kInk, 0.6);
    panel.lineStyle(kLineWeight, kInk, 0.9);
    panel.drawRoundRect(2, 2, 286, 104, 24);
    panel.endFill();
    p.draw(panel);

    struct Row {
        const char* letters;
        // Centre of the row's first key and of the row itself, from which caps and letters are
        // both placed.
        double firstCentre, centreY;
    };
    // 25 points between neighbouring keys; the home row's A sits at x 40.
    const Row rows[] = {{"QWERTYUIOP", 33, 15}, {"ASDFGHJKL", 40, 40}, {"ZXCVBNM", 52, 65}};
    const double key = 22;
    VectorShape caps;
    auto cap = [&](double left, double top, double width, bool marked) {
        // Clears the outline left by the previous cap, which would otherwise be drawn round this
        // one's dark underside.
        caps.lineStyle();
        caps.beginFill(0x000000, 0.35);
        caps.drawRoundRect(left, top + 1.5, width, key, 10);
        caps.endFill();
        if (marked)
            verticalFill(caps, {0xFFFDE0, ColorConsts::YELLOW, 0xF2CF6A}, top, key);
        else
            verticalFill(caps, {0xFFFFF4, ColorConsts::WHITE, ColorConsts::LIGHT}, top, key);
        caps.lineStyle(1.2, kInk, 0.8);
        caps.drawRoundRect(left, top, width, key, 10);
        caps.endFill();
    };
    for (const Row& row : rows)
        for (int i = 0; row.letters[i] != '\0'; ++i) {
            char letter = row.letters[i];
            bool marked = letter == 'D' || letter == 'K' || letter == 'S';
            // Turns a key's centre into its corner: D is at index 2, so its centre is 40 + 50 = 90
            // and its cap spans x 79 to 101.
            cap(row.firstCentre + 25 * i - key / 2, row.centreY - key / 2, key, marked);
        }
    // The space bar; its middle at y 90 keeps the 25-point step between rows.
    cap(90, 79, 125, false);
    // The caps must be drawn before the letters, or they would cover them. The letters below
    // repeat the 25-point step, so a new spacing has to change in both loops.
    p.draw(caps);
    for (const Row& row : rows)
        for (int i = 0; row.letters[i] != '\0'; ++i)
            p.text(std::string(1, row.letters[i]), 12, row.firstCentre + 25 * i, row.centreY + 4.5, kInk,
                   kInk);
}

// The tutorial's pointing hand. The game places it by its centre at fixed
// offsets from the key or button it points at, so its size and the place of the
// fingertip aim it: the tip's middle is 10.75 points from the left edge (the
// keyboard picture's D, K and S keys, 25 points apart, line up under it), and
// its top 16 points below the picture's top, which puts it just under the
// key's lower edge (and under the arrow of a round button), leaving the
// letter to be read. The cuff ends 77 points down, its shadow inside the 84:
// the hand stays on the stage under the lowest button of every screen.
constexpr int kHandW = 80, kHandH = 84;

void paintHand(PaintContext& p) {
    struct Part {
        double x, y, w, h, r;
    };
    const Part parts[] = {
        {4.5, 44, 60.5, 28, 24},    // palm
        {4.5, 16, 12.5, 40, 12.5},  // index finger, clear of the left edge for its shadow
        {16, 40, 15, 20, 14},       // folded fingers
        {30, 42, 15, 19, 14},      {44, 45, 14, 17, 13},
    };
    const double thumbX = 52, thumbY = 50, thumbW = 18, thumbH = 22;
    const Part cuff{10, 68, 48, 9, 6};
    VectorShape s;
    s.lineStyle(2 * kLineWeight, kInk);
    for (const Part& q : parts) s.drawRoundRect(q.x, q.y, q.w, q.h, q.r);
    s.drawEllipse(thumbX, thumbY, thumbW, thumbH);
    s.drawRoundRect(cuff.x, cuff.y, cuff.w, cuff.h, cuff.r);
    s.lineStyle();
    auto skin = [&] {
        s.beginGradientFill(GradientType::Linear, {0xFFFFF4, ColorConsts::WHITE, ColorConsts::LIGHT},
                            {1, 1, 1}, {0, 120, 255}, canvas::gradientBox(76, 66, kPi / 2.4, 2, 14));
    };
    skin();
    s.drawEllipse(thumbX, thumbY, thumbW, thumbH);
    s.endFill();
    for (const Part& q : parts) {
        skin();
        s.drawRoundRect(q.x, q.y, q.w, q.h, q.r);
        s.endFill();
    }
    // Creases between the folded fingers and along the thumb.
    s.lineStyle(1.5, kInk, 0.7);
    for (double x : {31.0, 45.0}) {
        s.moveTo(x, 49);
        s.lineTo(x, 58);
    }
    s.moveTo(17, 57);
    s.lineTo(17, 62);
    s.moveTo(56, 61);
    s.curveTo(52, 66, 45, 68);
    s.lineStyle();
    verticalFill(s, {0xFFC27F, ColorConsts::ORANGE, 0xD9702A}, cuff.y, cuff.h);
    s.lineStyle(kLineWeight, kInk);
    s.drawRoundRect(cuff.x, cuff.y, cuff.w, cuff.h, cuff.r);
    s.endFill();
    p.drawWithShadow(s, {1, 2, 2, 0.3});
}

}  // namespace

void addMenuRegions(std::vector<RegionSpec>& out) {
    out.push_back({"marqueeBg", kMarqueeW, kMarqueeH, 2, paintMarqueeBg});
    out.push_back({"marqueeLock", 40, 48, 2, paintLock});
    out.push_back({"marqueeStarOff", 22, 21, 2, [](PaintContext& p) { paintStar(p, 22, 21, false, true); }});
    out.push_back({"marqueeStarOn", 22, 21, 2, [](PaintContext& p) { paintStar(p, 22, 21, true, true); }});
    out.push_back({"starBase", 48, 46, 2, [](PaintContext& p) { paintStar(p, 48, 46, false, false); }});
    out.push_back({"starFill", 48, 46, 2, [](PaintContext& p) { paintStar(p, 48, 46, true, false); }});
    out.push_back({"upgradeItemSeed", 44, 44, 2, paintSeedIcon});
    out.push_back({"upgradeItemSun", 44, 44, 2, paintSunIcon});
    out.push_back({"upgradeItemRain", 44, 44, 2, paintRainIcon});
    out.push_back({"upgradeItemMoon", 44, 44, 2, paintMoonIcon});
    out.push_back({"genericShareIcon", 44, 44, 2, paintShareIcon});
    out.push_back({"brisolenText", 300, 80, 2, paintTitle});
    out.push_back({"keyboard", 290, 108, 3, paintKeyboard});
    out.push_back({"gestureHand", kHandW, kHandH, 3, paintHand});
}

}  // namespace assetgen
