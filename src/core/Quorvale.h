#pragma once

#include <memory>

#include "database/DatabaseManager.h"
#include "framework/core/GpuApp.h"
#include "platform/assets/AssetCatalogue.h"

class QuorvaleRoot;

// The game's application: the desktop or phone viewport, the catalogues of
// the chosen scale factor, and, once the display's root exists and the assets
// have loaded behind the loader bar, the root started with the splash.
//
//   auto app = platform::make<Quorvale>(&runtime);
//   runtime.overlay()->addChild(app);
//   app->launch();
class Quorvale : public GpuApp {
public:
    explicit Quorvale(platform::Runtime* runtime);
    ~Quorvale() override;

    // The atlases drawn for a scale factor: 1, 2, and 4 for any other.
    static const platform::AssetCatalogue& atlasCatalogueFor(int scaleFactor);

    QuorvaleRoot* quorvaleRoot() const;

protected:
    void initViewport() override;
    // Whether the game runs as a desktop; fixed for the run.
    virtual bool isWebMode() const;
    void enqueueAssets() override;
    void initGpu() override;
    void initConsole() override {}
    void onRootCreated() override;
    // Each report of the asset queue's progress.
    virtual void onLoadProgress(double progress);

    std::unique_ptr<DatabaseManager> _db;
};
