/*
 * Creates particle systems from files on disk and takes them down again. Creation loads the
 * definition and the picture, then registers the system with the main juggler; release undoes this
 * in reverse and disposes the texture as well. A picture that fails to load is replaced, so
 * creation carries on with a usable texture.
 */
#include "game/view/animatedElements/environment/EnvironmentUtils.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "assets/Assets.h"
#include "platform/anim/Juggler.h"
#include "platform/app/Random.h"
#include "platform/assets/FileReader.h"
#include "platform/textures/TextureAtlas.h"

namespace {

platform::TexturePtr loadParticlePicture(const std::filesystem::path& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    platform::TexturePtr texture;
    if (platform::FileReader::read(path, bytes, error))
        texture = platform::TextureAtlas::loadPicture(bytes, 1, &error);
    // A particle is drawn as the part of its quad that holds ink (a ring's blast: its ring).
    if (texture) texture->findInk(texture->pixels().data(), texture->nativeWidth(), 0, 0);
    // An unreadable file and undecodable bytes both leave the texture null, so one fallback serves
    // the two cases.
    if (!texture) {
        std::fprintf(stderr, "Particle picture could not be read: %s\n", path.string().c_str());
        // One transparent pixel: the system runs, nothing shows.
        texture = platform::Texture::fromPixels(std::vector<std::uint8_t>(4, 0), 1, 1);
    }
    return texture;
}

}  // namespace

std::shared_ptr<platform::ParticleSystem> EnvironmentUtils::createParticleSystem(const std::string& pex,
                                                                                 const std::string& png,
                                                                                 int maxCapacity) {
    auto dir = Assets::MANAGER.root() / "particles";
    auto config = platform::ParticleConfig::load((dir / (pex + ".xml")).string());
    auto system = platform::make<platform::ParticleSystem>(
        std::move(config), loadParticlePicture(dir / (png + ".png")), maxCapacity);
    platform::Juggler::main().add(system);
    return system;
}

void EnvironmentUtils::releaseParticleSystem(const std::shared_ptr<platform::ParticleSystem>& system) {
    // A null system is ignored, so an owner may release one it never created.
    if (!system) return;
    // Off the juggler first, so that no later frame advances a disposed system.
    platform::Juggler::main().remove(system.get());
    // Taken before dispose(), while the system can still be asked for it; the texture goes last,
    // after its user.
    auto texture = system->texture();
    system->dispose();
    if (texture) texture->dispose();
}

double EnvironmentUtils::random() {
    return platform::randomNumber();
}
