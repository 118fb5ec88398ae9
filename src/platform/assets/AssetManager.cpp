/*
 * Loads queued catalogue entries from disk in small slices and serves the results from maps by
 * name. loadQueue() hooks step() into the frames; step() passes entries one at a time to
 * loadEntry(), which reads the file and decodes it by kind. The two halves of an atlas wait in
 * pending maps until finishAtlas() can join them, in either order. The slice that empties the
 * queue reports halves left without a partner and resets the run before the progress callbacks
 * hear 1. An entry that cannot be read or decoded is logged, noted in loadErrors_ and passed over,
 * so the run goes on.
 */
#include "platform/assets/AssetManager.h"

#include <cstdio>
#include <cstdlib>

#include "platform/app/AppIdentity.h"
#include "platform/app/NativeStage.h"
#include "platform/assets/DocumentLimits.h"
#include "platform/assets/FileReader.h"
#include "platform/audio/Sound.h"
#include "platform/audio/SoundChannel.h"
#include "platform/audio/SoundMixer.h"
#include "platform/textures/TextureAtlas.h"

namespace platform {

namespace {

const char* kDescriptionSuffix = "Xml";

// Both halves of an atlas are keyed by the picture's name: "splashXml" gives "splash". A name
// without the suffix, or one that is nothing but the suffix, comes back unchanged.
std::string pictureNameOf(const std::string& descriptionName) {
    std::string suffix = kDescriptionSuffix;
    if (descriptionName.size() > suffix.size() &&
        descriptionName.compare(descriptionName.size() - suffix.size(), suffix.size(), suffix) == 0)
        return descriptionName.substr(0, descriptionName.size() - suffix.size());
    return descriptionName;
}

}  // namespace

AssetManager::AssetManager() = default;

AssetManager::~AssetManager() {
    stopLoading();
    purge();
}

std::filesystem::path AssetManager::defaultRoot() {
    // A variable that is set but empty counts as unset.
    if (const char* env = std::getenv(kAppIdentity.assetsVariable); env != nullptr && *env != '\0')
        return env;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without a readable link to the executable, the path is relative to the working directory.
    if (ec) return "assets";
    return exe.parent_path() / "assets";
}

std::filesystem::path AssetManager::root() const {
    return root_.empty() ? defaultRoot() : root_;
}

void AssetManager::setScaleFactor(double factor) {
    // Zero, negative and NaN factors all fail the comparison and become 1.
    scaleFactor_ = factor > 0 ? factor : 1;
}

SoundMixer& AssetManager::mixer() const {
    return mixer_ ? *mixer_ : SoundMixer::main();
}

void AssetManager::enqueue(std::initializer_list<AssetCatalogue> catalogues) {
    // Entries added during a run raise its total, so the fraction can drop: 2 of 4 files is 0.5,
    // but with 6 more queued the next slice of two reports 4 of 10, 0.4.
    for (const auto& catalogue : catalogues)
        queue_.insert(queue_.end(), catalogue.entries.begin(), catalogue.entries.end());
}

void AssetManager::loadQueue(ProgressCallback onProgress) {
    if (onProgress) callbacks_.push_back(std::move(onProgress));
    // A call during a run only adds its callback; a second hook would load two slices a frame.
    if (loading_) return;
    loading_ = true;
    runStart_ = next_;
    // The hook is this manager's and leaves with it (stopLoading in the destructor).
    frameHook_ = FrameHooks::add([this](double) { step(); });
}

bool AssetManager::step() {
    if (!loading_) return false;
    for (int i = 0; i < filesPerStep_ && next_ < queue_.size(); ++i) {
        // next_ moves on before the load, so a file that fails is not tried again in this run.
        AssetEntry entry = queue_[next_++];
        loadEntry(entry);
    }
    std::size_t total = queue_.size() - runStart_;
    std::size_t done = next_ - runStart_;
    // With an empty queue both counts are 0, which is finished, and the division below is never
    // reached. Five files at two per slice report 0.4, 0.8 and 1.
    bool finished = done >= total;
    double progress = finished ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
    // Callbacks run from a copy, because one of them may call loadQueue() or purge(), which change
    // callbacks_.
    std::vector<ProgressCallback> callbacks = callbacks_;
    // The state is reset before the callbacks run, so that one hearing 1 can enqueue and start a
    // new run at once.
    if (finished) {
        reportUnpaired();
        stopLoading();
        queue_.clear();
        next_ = 0;
        runStart_ = 0;
        callbacks_.clear();
    }
    for (auto& callback : callbacks) callback(progress);
    return !finished;
}

// May be called repeatedly, as 0 means no hook. The queue and its position stay as they are;
// callers reset them. On the last slice of a frame-driven run this is called from inside the hook
// it removes.
void AssetManager::stopLoading() {
    if (frameHook_ != 0) FrameHooks::remove(frameHook_);
    frameHook_ = 0;
    loading_ = false;
}

void AssetManager::loadEntry(const AssetEntry& entry) {
    std::filesystem::path path = root() / entry.path;
    // A new attempt forgets the earlier failure. Should it fail too, whatever was loaded under the
    // name before stays available.
    loadErrors_.erase(entry.name);
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!FileReader::read(path, bytes, error, entry.limit > 0 ? entry.limit : FileReader::ASSET_LIMIT)) {
        std::fprintf(stderr, "Cannot read asset %s from %s: %s\n", entry.name.c_str(), path.c_str(),
                     error.c_str());
        loadErrors_[entry.name] = "cannot be read: " + error;
        return;
    }
    switch (entry.kind) {
        case AssetKind::AtlasPicture: {
            TexturePtr picture = TextureAtlas::loadPicture(bytes, scaleFactor_, &error);
            if (!picture) break;
            pendingPictures_[entry.name] = std::move(picture);
            finishAtlas(entry.name);
            break;
        }
        case AssetKind::AtlasDescription: {
            std::string picture = pictureNameOf(entry.name);
            pendingDescriptions_[picture] = std::string(bytes.begin(), bytes.end());
            finishAtlas(picture);
            break;
        }
        case AssetKind::Sound: {
            auto sound = Sound::fromOgg(std::move(bytes), Sound::Mode::Auto, &error);
            if (sound) sounds_[entry.name] = std::move(sound);
            break;
        }
        case AssetKind::Object: {
            // A view into bytes, not a copy, so bytes must stay untouched until the parse is done.
            std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            if (auto parsed = DocumentLimits::parseJson(text, error))
                objects_[entry.name] = std::make_shared<const nlohmann::json>(std::move(*parsed));
            break;
        }
        case AssetKind::Other:
            byteArrays_[entry.name] = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
            break;
    }
    // A successful read leaves error empty, so text here comes from the decoding above.
    if (!error.empty()) {
        std::fprintf(stderr, "Cannot load asset %s from %s: %s\n", entry.name.c_str(), path.c_str(),
                     error.c_str());
        loadErrors_[entry.name] = error;
    } else if (verbose_)
        std::fprintf(stderr, "Loaded asset %s\n", entry.name.c_str());
}

void AssetManager::finishAtlas(const std::string& pictureName) {
    auto picture = pendingPictures_.find(pictureName);
    auto description = pendingDescriptions_.find(pictureName);
    // The first half to arrive ends here; the second finds both and builds the atlas.
    if (picture == pendingPictures_.end() || description == pendingDescriptions_.end()) return;
    std::string error;
    auto atlas = TextureAtlas::fromXml(picture->second, description->second, &error, pictureName);
    if (!atlas) {
        std::fprintf(stderr, "Cannot load atlas %s: %s\n", pictureName.c_str(), error.c_str());
        picture->second->dispose();
    } else {
        // A newer atlas of the same name replaces the old one, and its
        // regions replace those of the same names.
        if (auto old = atlases_.find(pictureName); old != atlases_.end()) {
            // Old names go first, or a region missing from the new atlas would still be served
            // from the disposed one. If the old atlas holds a and b and the new one b and c, a
            // disappears.
            for (const auto& name : old->second->getNames()) textures_.erase(name);
            old->second->dispose();
        }
        for (const auto& name : atlas->getNames()) textures_[name] = atlas->getTexture(name);
        atlases_[pictureName] = atlas;
    }
    // Both halves leave the pending maps even when the atlas failed, so reportUnpaired() does not
    // report them again.
    pendingPictures_.erase(picture);
    pendingDescriptions_.erase(description);
}

// Runs only at the end of a run, since the halves of an atlas may lie any distance apart in the
// queue.
void AssetManager::reportUnpaired() {
    for (auto& [name, picture] : pendingPictures_) {
        std::fprintf(stderr, "Atlas %s has no description\n", name.c_str());
        picture->dispose();
    }
    for (auto& [name, xml] : pendingDescriptions_) {
        // A picture that failed to load has had its line already.
        if (loadErrors_.count(name) == 0)
            std::fprintf(stderr, "Atlas %s has a description but no picture\n", name.c_str());
    }
    pendingPictures_.clear();
    pendingDescriptions_.clear();
}

TexturePtr AssetManager::getTexture(const std::string& name) const {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second;
    std::fprintf(stderr, "Texture not found: %s\n", name.c_str());
    return nullptr;
}

std::vector<std::string> AssetManager::getTextureNames(const std::string& prefix) const {
    std::vector<std::string> out;
    // The map's order makes the result sorted. An empty prefix matches every name, and a name
    // shorter than the prefix matches none.
    for (const auto& [name, texture] : textures_)
        if (name.compare(0, prefix.size(), prefix) == 0) out.push_back(name);
    return out;
}

std::shared_ptr<TextureAtlas> AssetManager::getTextureAtlas(const std::string& name) const {
    auto it = atlases_.find(name);
    return it == atlases_.end() ? nullptr : it->second;
}

std::shared_ptr<const nlohmann::json> AssetManager::getObject(const std::string& name) const {
    auto it = objects_.find(name);
    if (it != objects_.end()) return it->second;
    // One that failed to load has had its line; the caller tells loadError().
    if (loadErrors_.count(name) == 0) std::fprintf(stderr, "Object not found: %s\n", name.c_str());
    return nullptr;
}

std::string AssetManager::loadError(const std::string& name) const {
    // An empty result means no recorded failure, which also holds for a name that was never
    // queued.
    auto it = loadErrors_.find(name);
    return it == loadErrors_.end() ? std::string() : it->second;
}

std::shared_ptr<const std::vector<std::uint8_t>> AssetManager::getByteArray(const std::string& name) const {
    auto it = byteArrays_.find(name);
    return it == byteArrays_.end() ? nullptr : it->second;
}

std::shared_ptr<Sound> AssetManager::getSound(const std::string& name) const {
    auto it = sounds_.find(name);
    return it == sounds_.end() ? nullptr : it->second;
}

std::shared_ptr<SoundChannel> AssetManager::playSound(const std::string& name, double startMs, int loops,
                                                      SoundTransform transform) {
    auto it = sounds_.find(name);
    std::shared_ptr<SoundChannel> channel =
        it == sounds_.end() ? nullptr : mixer().play(it->second, startMs, loops, transform);
    // The observer is told even when the sound is not held, with a null channel.
    if (playObserver_) {
        // A copy: the observer may replace itself.
        PlayObserver observer = playObserver_;
        observer(name, startMs, loops, transform, channel);
    }
    return channel;
}

// Callbacks of a run cut short are dropped without hearing 1. Settings such as root, scale factor,
// mixer and observer are kept.
void AssetManager::purge() {
    stopLoading();
    callbacks_.clear();
    queue_.clear();
    next_ = runStart_ = 0;
    // Disposed explicitly, because callers may still share these pointers and clearing the maps
    // alone would then release nothing.
    for (auto& [name, atlas] : atlases_) atlas->dispose();
    for (auto& [name, picture] : pendingPictures_) picture->dispose();
    atlases_.clear();
    textures_.clear();
    pendingPictures_.clear();
    pendingDescriptions_.clear();
    objects_.clear();
    loadErrors_.clear();
    byteArrays_.clear();
    sounds_.clear();
}

}  // namespace platform
