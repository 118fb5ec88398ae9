#pragma once

#include <memory>
#include <vector>

#include "database/DatabaseManager.h"
#include "framework/core/OrvaneModel.h"
#include "framework/ui/gallery/LevelMarqueeVO.h"

// The level selector's model. Building it opens levels: level 1 for a new
// player, and the next level when the stored unlock flag is set (the flag is
// then cleared). init sends a tile record per level and asks for the fade-in;
// a chosen level is marked visited, "Loading..." is shown, the scene fades
// out, and close hands over to the game scene of that level.
class LevelSelectorModel : public OrvaneModel {
public:
    static constexpr const char* LOADING_MESSAGE = "Loading...";

    LevelSelectorModel();
    ~LevelSelectorModel() override;

    void init() override;
    void levelSelected(int level);
    void complete();
    void close() override;

    int chosenLevel() const { return _levelSelected; }
    const std::vector<LevelMarqueeVOPtr>& galleryData() const { return _galleryData; }

private:
    void openLevels();
    // Appends an open entry for the level unless one exists; true when it did.
    bool addLevel(std::vector<LevelHistoryVOPtr>& history, int level);
    void buildGalleryData();

    std::unique_ptr<DatabaseManager> _databaseManager;
    std::vector<LevelMarqueeVOPtr> _galleryData;
    int _levelSelected = 0;
    bool _completed = false;
    bool _closed = false;
};
