/*
 * Draws the launch, loading and particle pictures and writes them, together with the atlases, into
 * directories under the context's outDir. One generation step queues three jobs, and each job
 * makes its own directory before it writes there, so the jobs need no order among themselves. A
 * drawing function paints shapes into a raster, finish turns that into straight RGBA, and the
 * matching writer stores it as a PNG. Anything missing or unusable throws with the path or name in
 * the message.
 */
#include "assetgen/PictureSteps.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "assetgen/AtlasBuilder.h"
#include "assetgen/pictures/PaintContext.h"
#include "assets/QuorvaleContent.h"
#include "consts/ColorConsts.h"
#include "platform/particles/ParticleConfig.h"

namespace assetgen {

using canvas::GradientType;
using canvas::VectorShape;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A directory that already exists is no error, so the step can run again over earlier output. The
// error_code form is used so that the exception can name the directory.
void makeDir(const std::filesystem::path& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) throw std::runtime_error("cannot create " + dir.string() + ": " + error.message());
}

// PNG stores straight alpha, so the raster's colours are divided back out of their alpha here,
// once, after all drawing is done.
Picture finish(const canvas::Raster& raster) {
    return {raster.width(), raster.height(), unpremultiply(raster.toRgba())};
}

// The gradient box is the ellipse's own bounding box, so ratio 0 falls on the centre and 255 on
// the rim. The three lists run in parallel, one entry for each stop: with ratios 0, 140, 255 the
// second colour sits at 140/255, about 0.55 of the radius.
void radial(VectorShape& s, double cx, double cy, double rx, double ry, std::vector<std::uint32_t> colors,
            std::vector<double> alphas, std::vector<int> ratios) {
    s.beginGradientFill(GradientType::Radial, std::move(colors), std::move(alphas), std::move(ratios),
                        canvas::gradientBox(2 * rx, 2 * ry, 0, cx - rx, cy - ry));
    s.drawEllipse(cx - rx, cy - ry, 2 * rx, 2 * ry);
    s.endFill();
}

// Binary mode keeps line ends as they are, so a definition copied from this text matches its
// source byte for byte.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::vector<GenerationStep> pictureSteps() {
    return {{"pictures", [](const GenerationContext& context) {
                 // The atlases are the heavy part; the small pictures ride along in the same pool.
                 std::vector<std::pair<std::string, std::function<void()>>> jobs;
                 // The jobs hold the context by reference, so it has to outlive them.
                 jobs.emplace_back("atlases", [&] { writeAtlases(context); });
                 jobs.emplace_back("launch pictures", [&] { writeLaunchPictures(context); });
                 jobs.emplace_back("particles", [&] { writeParticles(context); });
                 runInParallel(std::move(jobs));
             }}};
}

void writeAtlases(const GenerationContext& context) {
    std::filesystem::path dir = context.outDir / "atlases";
    makeDir(dir);
    const std::vector<RegionSpec> all = atlasRegions();
    std::vector<std::pair<std::string, std::function<void()>>> jobs;
    for (const auto& [factor, count] : QuorvaleContent::ATLASES) {
        // Every region in one atlas of each factor: the game asks for each at every factor.
        std::size_t placed = 0;
        // Each factor is counted while jobs are only being queued, so a region left out at any
        // factor stops the step before an atlas is drawn.
        for (int n = 1; n <= count; ++n) placed += regionsOfAtlas(all, factor, n).size();
        if (placed != all.size())
            throw std::runtime_error(std::to_string(all.size() - placed) +
                                     " regions are in no atlas of factor " + std::to_string(factor));
        for (int n = 1; n <= count; ++n)
            jobs.emplace_back(atlasName(factor, n), [&all, &dir, factor, n] {
                // The region list and the directory are shared by reference and only read. The
                // factor and number are copied because they change while the loop is still
                // queuing.
                std::vector<RegionSpec> specs = regionsOfAtlas(all, factor, n);
                if (specs.empty()) throw std::runtime_error("no region belongs to it");
                writeAtlas(buildAtlas(atlasName(factor, n), specs, factor), dir);
            });
    }
    runInParallel(std::move(jobs));
}

Picture drawLaunchPicture() {
    const int w = 1024, h = 768;
    canvas::Raster raster(w, h, true, 0xFF000000 | ColorConsts::DARK);
    PaintContext p(raster, 1);
    VectorShape ground;
    // The ellipse has radii 768 and 614.4 around (512, 345.6), which reaches past all four
    // corners; the bottom ones lie at about 0.96 of the radius. Its last stop is the raster's
    // background colour.
    radial(ground, w / 2.0, h * 0.45, w * 0.75, h * 0.8, {ColorConsts::NAVY, 0x24485C, ColorConsts::DARK},
           {1, 1, 1}, {0, 140, 255});
    p.draw(ground);

    // Slow rings around the middle, as the splash shows them.
    VectorShape rings;
    for (int i = 0; i < 7; ++i) {
        // Radii run from 90 to 462 in steps of 62, widths repeat 6, 9, 12, and alpha falls from
        // 0.1 to 0.04. The two outermost rings run off the top of the picture.
        double r = 90 + i * 62;
        rings.lineStyle(6 + 3 * (i % 3), ColorConsts::LIGHT, 0.1 - i * 0.01);
        rings.drawCircle(w / 2.0, h * 0.45, r);
    }
    p.draw(rings);
    VectorShape glow;
    // Both stops have the same colour, so only the alpha fades and the rim brings in no other
    // tint.
    radial(glow, w / 2.0, h * 0.45, 300, 300, {ColorConsts::YELLOW_OVERLAY, ColorConsts::YELLOW_OVERLAY},
           {0.22, 0}, {0, 255});
    p.draw(glow);

    // A scatter of faint stars from a fixed sequence.
    VectorShape stars;
    std::uint32_t seed = 54321;
    auto next = [&seed] {
        // The product needs 64 bits before the modulo. From a nonzero seed the state never becomes
        // 0 or reaches the modulus, so next() stays strictly between 0 and 1, and every run draws
        // the same stars.
        seed = static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed) * 16807u) % 2147483647u);
        return seed / 2147483647.0;
    };
    for (int i = 0; i < 90; ++i) {
        // Declarators are evaluated left to right, which fixes the order of the four draws.
        // Passing next() straight as call arguments would leave that order to the compiler and
        // could move the stars.
        double x = next() * w, y = next() * h, r = 1 + next() * 2.2, a = 0.15 + next() * 0.45;
        stars.beginFill(ColorConsts::WHITE, a);
        stars.drawCircle(x, y, r);
        stars.endFill();
    }
    p.draw(stars);

    p.layerWithShadow(
        [](PaintContext& layer) {
            layer.text("brisolen", 96, 512, 560, ColorConsts::ORANGE, ColorConsts::FUCIA_RED, 4);
        },
        {0, 5, 6, 0.4});
    return finish(raster);
}

Picture drawLoadingPicture() {
    canvas::Raster raster(320, 80);
    PaintContext p(raster, 1);
    p.layerWithShadow(
        [](PaintContext& layer) { layer.text("loading", 44, 160, 56, 0xFFFFFF, ColorConsts::WHITE); },
        {0, 2, 3, 0.45});
    return finish(raster);
}

// Each name stands for a definition to read, a branch in drawParticlePicture and two output files.
// A name added here without its definition or its branch makes writeParticles throw.
const std::vector<std::string>& particleNames() {
    static const std::vector<std::string> names = {"sunSparks", "ringBlast", "stars", "northernLights2",
                                                   "coloredStars"};
    return names;
}

Picture drawParticlePicture(const std::string& name) {
    // White pictures: the definitions tint them with their start and end colours.
    if (name == "sunSparks") {
        canvas::Raster raster(64, 64);
        PaintContext p(raster, 1);
        VectorShape s;
        radial(s, 32, 32, 31, 31, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, {1, 0.85, 0.25, 0},
               {0, 50, 140, 255});
        // Two thin ellipses, 30 by 3 and 3 by 30, cross over the round glow and give the spark its
        // rays.
        radial(s, 32, 32, 30, 3, {0xFFFFFF, 0xFFFFFF}, {0.8, 0}, {0, 255});
        radial(s, 32, 32, 3, 30, {0xFFFFFF, 0xFFFFFF}, {0.8, 0}, {0, 255});
        p.draw(s);
        return finish(raster);
    }
    if (name == "ringBlast") {
        canvas::Raster raster(128, 128);
        PaintContext p(raster, 1);
        VectorShape s;
        // Alpha stays 0 out to 150/255 of the radius (about 37 pixels), peaks at 235/255 (about
        // 58) and is back to 0 at 63, inside the 64 pixel half width, so the ring is not cut at
        // the border.
        radial(s, 64, 64, 63, 63, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, {0, 0, 0.35, 1, 0},
               {0, 150, 205, 235, 255});
        p.draw(s);
        return finish(raster);
    }
    if (name == "stars" || name == "coloredStars") {
        canvas::Raster raster(64, 64);
        PaintContext p(raster, 1);
        VectorShape s;
        if (name == "stars") {
            radial(s, 32, 32, 22, 22, {0xFFFFFF, 0xFFFFFF}, {0.55, 0}, {0, 255});
            s.beginFill(0xFFFFFF);
            // A four-pointed twinkle with long thin rays.
            for (int i = 0; i <= 8; ++i) {
                // Points are 45 degrees apart starting at the top, even ones at radius 30 and odd
                // ones at 4.5. Point 8 falls on point 0 again and closes the outline.
                double a = -kPi / 2 + i * kPi / 4;
                double r = (i % 2 == 0) ? 30 : 4.5;
                double x = 32 + r * std::cos(a), y = 32 + r * std::sin(a);
                if (i == 0)
                    s.moveTo(x, y);
                else
                    s.lineTo(x, y);
            }
            s.endFill();
        } else {
            s.beginFill(0xFFFFFF);
            // The stroke is as white as the fill, so it only thickens the star, by half its width
            // on the outside.
            s.lineStyle(5, 0xFFFFFF);
            starPath(s, 32, 34, 26, 12);
            s.endFill();
        }
        p.draw(s);
        return finish(raster);
    }
    if (name == "northernLights2") {
        canvas::Raster raster(32, 128);
        PaintContext p(raster, 1);
        VectorShape s;
        radial(s, 16, 64, 15.5, 63, {0xFFFFFF, 0xFFFFFF, 0xFFFFFF}, {0.9, 0.45, 0}, {0, 130, 255});
        p.draw(s);
        return finish(raster);
    }
    throw std::runtime_error("no particle picture named " + name);
}

void writeLaunchPictures(const GenerationContext& context) {
    std::filesystem::path dir = context.outDir / "pictures";
    makeDir(dir);
    Picture launch = drawLaunchPicture();
    writePngFile(dir / "launch.png", launch.rgba, launch.width, launch.height);
    Picture loading = drawLoadingPicture();
    writePngFile(dir / "loading.png", loading.rgba, loading.width, loading.height);
}

void writeParticles(const GenerationContext& context) {
    std::filesystem::path dir = context.outDir / "particles";
    makeDir(dir);
    for (const std::string& name : particleNames()) {
        std::filesystem::path source = context.dataDir / "particles" / (name + ".xml");
        std::string xml = readText(source);
        platform::ParticleConfig config = platform::ParticleConfig::parse(xml, source.string());
        // The definition is checked before its copy is opened, so an unusable one is not written
        // out.
        if (!config.valid || config.maxParticles <= 0 || config.lifeSpan.value <= 0)
            throw std::runtime_error(source.string() + ": not a usable particle definition");
        std::ofstream out(dir / (name + ".xml"), std::ios::binary);
        out << xml;
        // This catches a failed open too, since a stream that did not open stays failed through
        // the insertion.
        if (!out) throw std::runtime_error("cannot write " + (dir / (name + ".xml")).string());
        Picture picture = drawParticlePicture(name);
        writePngFile(dir / (name + ".png"), picture.rgba, picture.width, picture.height);
    }
}

}  // namespace assetgen
