/*
 * Builds the list of in-game pictures: a bead for each token note type, then an arrow, a spoke, a
 * cloud and a rain drop. addGameRegions only appends specs, each holding a paint function that
 * draws when it is called later with a PaintContext. For a bead, the note type is looked up in
 * kTokenPictures, which gives both the colours and the motif function that paintToken combines.
 * tokenMotif stands outside the unnamed namespaces, so a motif can also be drawn elsewhere in
 * another colour.
 */
#include <cmath>
#include <stdexcept>

#include "assetgen/pictures/AtlasRegions.h"
#include "assets/QuorvaleContent.h"
#include "consts/ColorConsts.h"
#include "game/model/levelData/NoteType.h"

namespace assetgen {

using canvas::GradientType;
using canvas::Matrix;
using canvas::VectorShape;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The first three are gradient stops from highlight to rim; the last is the flat colour handed to
// the motif function.
struct TokenLook {
    std::uint32_t light, base, dark, motif;
};

// A light-from-the-top-left radial fill for a disc of radius r at (cx, cy).
void litDiscFill(VectorShape& s, double cx, double cy, double r, std::uint32_t light, std::uint32_t base,
                 std::uint32_t dark) {
    // The gradient box is 15% larger than the disc and shares its centre: for r = 24 it is 55.2
    // wide and starts 27.6 before cx. The rim therefore stops short of the full dark colour. The
    // angle and the 0.45 focal shift move the highlight up and left. The fill stays open, so the
    // caller must draw the disc and end it.
    s.beginGradientFill(
        GradientType::Radial, {light, base, dark}, {1, 1, 1}, {0, 150, 255},
        canvas::gradientBox(2 * r * 1.15, 2 * r * 1.15, -3 * kPi / 4, cx - r * 1.15, cy - r * 1.15),
        canvas::SpreadMethod::Pad, canvas::InterpolationMethod::Rgb, 0.45);
}

// A seed lying on its side with a sprout of two leaves: unlike the single drop of rain.
void seedMotif(VectorShape& s, double cx, double cy, std::uint32_t color) {
    s.beginFill(color, 0.3);
    s.drawEllipse(cx - 11, cy + 2, 22, 13);
    s.endFill();
    s.lineStyle(2.5, color, 0.3, false, canvas::CapsStyle::Round);
    s.moveTo(cx, cy + 3);
    s.curveTo(cx - 1, cy - 4, cx + 1, cy - 9);
    // Clears the stem's stroke, which would otherwise outline both leaves.
    s.lineStyle();
    s.beginFill(color, 0.3);
    s.moveTo(cx + 1, cy - 8);
    s.cubicCurveTo(cx - 3, cy - 15, cx - 10, cy - 15, cx - 13, cy - 12);
    s.cubicCurveTo(cx - 10, cy - 6, cx - 4, cy - 5, cx + 1, cy - 8);
    s.endFill();
    s.beginFill(color, 0.3);
    // Both leaves begin and end at (cx + 1, cy - 8), just below the stem's tip at cy - 9, so they
    // stay attached to it.
    s.moveTo(cx + 1, cy - 8);
    s.cubicCurveTo(cx + 4, cy - 14, cx + 10, cy - 15, cx + 13, cy - 13);
    s.cubicCurveTo(cx + 10, cy - 7, cx + 5, cy - 5, cx + 1, cy - 8);
    s.endFill();
}

void growMotif(VectorShape& s, double cx, double cy, std::uint32_t color) {
    s.beginFill(color, 0.3);
    s.moveTo(cx - 12, cy + 10);
    s.cubicCurveTo(cx - 12, cy - 8, cx + 2, cy - 14, cx + 13, cy - 12);
    s.cubicCurveTo(cx + 14, cy + 2, cx + 2, cy + 12, cx - 12, cy + 10);
    s.endFill();
}

void sunMotif(VectorShape& s, double cx, double cy, std::uint32_t color) {
    s.beginFill(color, 0.3);
    s.drawCircle(cx, cy, 8);
    s.endFill();
    s.lineStyle(2.5, color, 0.3);
    // Eight rays at 45 degree steps, starting 3 points outside the disc of radius 8. For i = 1 the
    // ray runs from about (7.8, 7.8) to (11.3, 11.3) off the centre.
    for (int i = 0; i < 8; ++i) {
        double a = i * kPi / 4;
        s.moveTo(cx + 11 * std::cos(a), cy + 11 * std::sin(a));
        s.lineTo(cx + 16 * std::cos(a), cy + 16 * std::sin(a));
    }
    s.lineStyle();
}

// Three drops falling aslant, as from a passing cloud.
void rainMotif(VectorShape& s, double cx, double cy, std::uint32_t color) {
    struct Drop {
        double x, y, k;
    };
    // x and y offset a drop from the motif's centre and k scales it about its own middle. The
    // first, at -8 with k = 0.75, spans cy - 14 to cy - 2.75.
    for (Drop d : {Drop{-8, -8, 0.75}, Drop{5, -3, 1.0}, Drop{-4, 8, 0.8}}) {
        const double x = cx + d.x, y = cy + d.y, k = d.k;
        s.beginFill(color, 0.3);
        // The tip sits 2k right of the drop's middle, which gives the slant.
        s.moveTo(x + 2 * k, y - 8 * k);
        s.cubicCurveTo(x + 3 * k, y - 3 * k, x + 5 * k, y - 1 * k, x + 5 * k, y + 2 * k);
        s.cubicCurveTo(x + 5 * k, y + 5 * k, x + 2.5 * k, y + 7 * k, x, y + 7 * k);
        s.cubicCurveTo(x - 2.5 * k, y + 7 * k, x - 5 * k, y + 5 * k, x - 5 * k, y + 2 * k);
        s.cubicCurveTo(x - 5 * k, y - 1 * k, x - 1 * k, y - 4 * k, x + 2 * k, y - 8 * k);
        s.endFill();
    }
}

void moonMotif(VectorShape& s, double cx, double cy, std::uint32_t color) {
    s.beginFill(color, 0.3);
    crescentPath(s, cx, cy, 14, 6, -5, 11.5);
    s.endFill();
}

void stormMotif(VectorShape& s, double cx, double cy, std::uint32_t color) {
    s.beginFill(color, 0.35);
    s.moveTo(cx + 3, cy - 15);
    s.lineTo(cx - 8, cy + 2);
    s.lineTo(cx - 1, cy + 2);
    s.lineTo(cx - 4, cy + 15);
    s.lineTo(cx + 9, cy - 3);
    s.lineTo(cx + 2, cy - 3);
    s.lineTo(cx + 3, cy - 15);
    s.endFill();
}

// The picture of each note type that falls as a letter: the colours of its bead
// and the motif drawn on it.
struct TokenPicture {
    const char* noteType;
    TokenLook look;
    void (*motif)(VectorShape& s, double cx, double cy, std::uint32_t color);
};

// Every type returned by tokenNoteTypes() needs a row here, or addGameRegions throws.
const TokenPicture kTokenPictures[] = {
    {NoteType::SEED, {0xF6D3CC, ColorConsts::PEACH, 0xB06A68, 0x7A3F3E}, seedMotif},
    {NoteType::GROW, {0xA8E3C3, ColorConsts::AQUA, 0x33805F, 0x1E5A40}, growMotif},
    {NoteType::SUN, {ColorConsts::YELLOW, ColorConsts::ORANGE, 0xD0662A, 0xFFF6C8}, sunMotif},
    {NoteType::RAIN, {0xAEDCE6, 0x4F9BB0, 0x2F6878, 0xE6F7F8}, rainMotif},
    {NoteType::MOON,
     {0x7FA6B0, ColorConsts::NAVY, ColorConsts::DARK, ColorConsts::YELLOW_OVERLAY},
     moonMotif},
    {NoteType::STORM, {0xA3A394, ColorConsts::SHADOW_DARK, 0x34342E, ColorConsts::YELLOW}, stormMotif},
};

// Returns a reference into the static table, so it stays valid after the call.
const TokenPicture& tokenPicture(const std::string& type) {
    for (const TokenPicture& picture : kTokenPictures)
        if (type == picture.noteType) return picture;
    throw std::runtime_error("the note type \"" + type + "\" falls as a letter but has no token picture");
}

}  // namespace

void tokenMotif(VectorShape& s, const std::string& type, double cx, double cy, std::uint32_t color) {
    // Drops any stroke the caller left set, since most motifs begin with a fill and would be
    // outlined by it.
    s.lineStyle();
    tokenPicture(type).motif(s, cx, cy, color);
}

namespace {

void paintToken(PaintContext& p, const std::string& type, const TokenLook& look) {
    // c is the middle of the 66-point region; a radius of 24 leaves 9 points on each side for the
    // outline and shadow.
    const double c = 33, r = 24;
    VectorShape disc;
    litDiscFill(disc, c, c, r, look.light, look.base, look.dark);
    disc.lineStyle(kLineWeight, kInk);
    disc.drawCircle(c, c, r);
    disc.endFill();
    p.drawWithShadow(disc, {0, 1.5, 2, 0.35});

    // A separate shape, so the motif and rim are drawn over the disc without casting shadows of
    // their own.
    VectorShape detail;
    tokenMotif(detail, type, c, c, look.motif);
    // A bright rim along the top left, as on a glazed bead.
    detail.lineStyle(2.5, 0xFFFFFF, 0.35, false, canvas::CapsStyle::Round);
    arcPath(detail, c, c, r - 4.5, kPi * 1.05, kPi * 1.45, true);
    p.draw(detail);
}

// A flat arrow, 24 points from barb to barb: on a round button it leaves room
// under it for the tutorial hand's fingertip, which stops 16 points below the
// button's middle.
void paintArrow(PaintContext& p) {
    VectorShape s;
    s.beginGradientFill(GradientType::Linear, {0x4F8A9A, ColorConsts::NAVY}, {1, 1}, {0, 255},
                        canvas::gradientBox(50, 26, kPi / 2, 5, 12));
    s.lineStyle(kLineWeight, kInk);
    // The outline is symmetric about y = 25, the middle of the 60 by 50 region.
    s.moveTo(6, 20);
    s.lineTo(31, 20);
    s.lineTo(31, 13);
    s.lineTo(54, 25);
    s.lineTo(31, 37);
    s.lineTo(31, 30);
    s.lineTo(6, 30);
    s.lineTo(6, 20);
    s.endFill();
    s.lineStyle(2, 0xFFFFFF, 0.35);
    s.moveTo(9, 22.5);
    s.lineTo(31, 22.5);
    p.draw(s);
}

void paintSpoke(PaintContext& p) {
    VectorShape s;
    s.beginFill(ColorConsts::WHITE);
    s.drawRoundRect(0, 0, 3, 8, 3);
    s.endFill();
    p.draw(s);
}

void paintCloud(PaintContext& p) {
    struct Puff {
        double x, y, r;
    };
    const Puff puffs[] = {{38, 58, 24}, {68, 40, 29}, {104, 40, 25}, {128, 58, 21}, {84, 60, 24}};
    // One box serves all the parts, so the shading runs unbroken across them. It covers y 10 to
    // 84, as the puffs reach from 11 (40 - 29) to 84 (60 + 24).
    auto fillBox = canvas::gradientBox(150, 74, kPi / 2, 5, 10);
    VectorShape s;
    // The outline is a wide stroke under the fills, so only the outer edge of the union shows.
    s.lineStyle(2 * kLineWeight, kInk, 0.55);
    for (const Puff& puff : puffs) s.drawCircle(puff.x, puff.y, puff.r);
    s.drawRoundRect(16, 50, 128, 32, 32);
    // Without this each puff would be outlined again inside the cloud.
    s.lineStyle();
    for (const Puff& puff : puffs) {
        s.beginGradientFill(GradientType::Linear, {0xFFFFF4, ColorConsts::WHITE, 0xC9CBB8}, {1, 1, 1},
                            {0, 110, 255}, fillBox);
        s.drawCircle(puff.x, puff.y, puff.r);
        s.endFill();
    }
    s.beginGradientFill(GradientType::Linear, {0xFFFFF4, ColorConsts::WHITE, 0xC9CBB8}, {1, 1, 1},
                        {0, 110, 255}, fillBox);
    s.drawRoundRect(16, 50, 128, 32, 32);
    s.endFill();
    p.drawWithShadow(s, {0, 2, 3, 0.25});
}

void paintRainDrop(PaintContext& p) {
    VectorShape s;
    s.beginGradientFill(GradientType::Linear, {0xE6F7F8, 0x9ED3DE, 0x4F9BB0}, {0.95, 0.95, 0.95},
                        {0, 120, 255}, canvas::gradientBox(8, 15, kPi / 2, 0, 1));
    // The drop mirrors about x = 4 and keeps half a point clear of the edges of its 8 by 16
    // region.
    s.moveTo(4, 0.5);
    s.cubicCurveTo(5, 5, 7.5, 8, 7.5, 11.5);
    s.cubicCurveTo(7.5, 13.8, 5.9, 15.5, 4, 15.5);
    s.cubicCurveTo(2.1, 15.5, 0.5, 13.8, 0.5, 11.5);
    s.cubicCurveTo(0.5, 8, 3, 5, 4, 0.5);
    s.endFill();
    s.beginFill(0xFFFFFF, 0.7);
    s.drawCircle(2.8, 11.5, 1);
    s.endFill();
    p.draw(s);
}

}  // namespace

void addGameRegions(std::vector<RegionSpec>& out) {
    for (const std::string& type : tokenNoteTypes()) {
        TokenLook look = tokenPicture(type).look;
        // The callback copies type and look because it runs after this loop's variables are gone.
        // The region's name comes from QuorvaleContent, not from the local tokenPicture.
        out.push_back({QuorvaleContent::tokenPicture(type), 66, 66, 3,
                       [type, look](PaintContext& p) { paintToken(p, type, look); }});
    }
    // The sizes here must agree with the fixed coordinates inside each paint function.
    out.push_back({"arrow", 60, 50, 3, paintArrow});
    out.push_back({"letterRingSpoke", 3, 8, 3, paintSpoke});
    out.push_back({"cloud", 160, 94, 3, paintCloud});
    out.push_back({"rainDrop", 8, 16, 3, paintRainDrop});
}

}  // namespace assetgen
