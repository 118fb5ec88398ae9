#pragma once

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/assets/AssetCatalogue.h"
#include "platform/audio/SoundTransform.h"
#include "platform/textures/Texture.h"

namespace platform {

class Sound;
class SoundChannel;
class SoundMixer;
class TextureAtlas;

// Loads catalogues of files from the asset root and serves them by name:
// atlas regions as textures (whichever atlas holds them), sounds to play,
// JSON files as parsed objects.
//
//   manager.setScaleFactor(2);
//   manager.enqueue({sounds, atlases2x});
//   manager.loadQueue([](double p) { bar.updateProgress(p); if (p == 1) start(); });
//   auto eye = manager.getTexture("splashEye");
//   auto music = manager.playSound("splash2", 0, 99999);
//
// Loading runs in slices, a few files each frame (a frame hook), so a loader
// bar can move; step() runs one slice for callers without frames.
class AssetManager {
public:
    using ProgressCallback = std::function<void(double)>;
    static constexpr int kDefaultFilesPerStep = 2;

    AssetManager();
    ~AssetManager();
    AssetManager(const AssetManager&) = delete;
    AssetManager& operator=(const AssetManager&) = delete;

    // $BRISOLEN_ASSETS, else assets/ next to the executable.
    static std::filesystem::path defaultRoot();

    // Atlases loaded from now on are at this scale: region pixels / factor = points.
    void setScaleFactor(double factor);
    double scaleFactor() const { return scaleFactor_; }
    // With verbose on, every loaded file is logged.
    void setVerbose(bool verbose) { verbose_ = verbose; }
    bool verbose() const { return verbose_; }
    // Where catalogue paths are rooted; empty means defaultRoot().
    void setRoot(std::filesystem::path root) { root_ = std::move(root); }
    std::filesystem::path root() const;
    // The mixer playSound uses; null (the default) means SoundMixer::main().
    void setMixer(SoundMixer* mixer) { mixer_ = mixer; }
    void setFilesPerStep(int files) { filesPerStep_ = files < 1 ? 1 : files; }
    // Told of every playSound after it ran, with the channel (null when the sound
    // is not held), so tests can hear what was played, when and how loud.
    using PlayObserver =
        std::function<void(const std::string& name, double startMs, int loops,
                           const SoundTransform& transform, const std::shared_ptr<SoundChannel>& channel)>;
    void setPlayObserver(PlayObserver observer) { playObserver_ = std::move(observer); }

    // Queues every entry of the catalogues, in order. Nothing loads yet.
    void enqueue(std::initializer_list<AssetCatalogue> catalogues);
    void enqueue(const AssetCatalogue& catalogue) { enqueue({catalogue}); }
    int numQueuedAssets() const { return static_cast<int>(queue_.size() - next_); }

    // Loads the queue over the next frames. The callback gets the loaded
    // fraction after every slice: from 0 up to 1, and 1 exactly once, last.
    // An empty queue reports 1 on the first slice. Entries queued while
    // loading join this run.
    void loadQueue(ProgressCallback onProgress);
    bool isLoading() const { return loading_; }
    // Runs one slice of a running load; false once nothing is left.
    bool step();

    // Null, with one log line naming it, for a name no loaded atlas holds.
    TexturePtr getTexture(const std::string& name) const;
    // Region names of every atlas starting with prefix, sorted.
    std::vector<std::string> getTextureNames(const std::string& prefix = "") const;
    std::shared_ptr<TextureAtlas> getTextureAtlas(const std::string& name) const;
    // Null, with one log line naming it, for a name not loaded.
    std::shared_ptr<const nlohmann::json> getObject(const std::string& name) const;
    // Null, silently, for a name not loaded.
    std::shared_ptr<const std::vector<std::uint8_t>> getByteArray(const std::string& name) const;
    std::shared_ptr<Sound> getSound(const std::string& name) const;

    // The playing channel, or null (silently: nothing is heard) for a sound
    // it does not hold. Loops as in SoundChannel: extra repeats.
    std::shared_ptr<SoundChannel> playSound(const std::string& name, double startMs = 0, int loops = 0,
                                            SoundTransform transform = {});

    // Releases everything loaded (atlases disposed) and empties the queue.
    void purge();

private:
    void loadEntry(const AssetEntry& entry);
    void finishAtlas(const std::string& pictureName);
    void reportUnpaired();
    void stopLoading();
    SoundMixer& mixer() const;

    double scaleFactor_ = 1;
    bool verbose_ = false;
    std::filesystem::path root_;
    SoundMixer* mixer_ = nullptr;
    PlayObserver playObserver_;
    int filesPerStep_ = kDefaultFilesPerStep;

    std::vector<AssetEntry> queue_;
    std::size_t next_ = 0;
    std::size_t runStart_ = 0;
    bool loading_ = false;
    int frameHook_ = 0;
    std::vector<ProgressCallback> callbacks_;

    std::map<std::string, TexturePtr> pendingPictures_;
    std::map<std::string, std::string> pendingDescriptions_;
    std::map<std::string, std::shared_ptr<TextureAtlas>> atlases_;
    std::map<std::string, TexturePtr> textures_;
    std::map<std::string, std::shared_ptr<const nlohmann::json>> objects_;
    std::map<std::string, std::shared_ptr<const std::vector<std::uint8_t>>> byteArrays_;
    std::map<std::string, std::shared_ptr<Sound>> sounds_;
};

}  // namespace platform
