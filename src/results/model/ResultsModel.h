#pragma once

#include <memory>
#include <string>

#include "database/DatabaseManager.h"
#include "framework/core/OrvaneModel.h"
#include "game/model/vo/LevelResultsVO.h"

class SocialMediaService;

// The results scene's model. Everything the level earned is stored the moment
// it is built, before anything shows: the flowers go into the inventory, the
// level keeps its best accuracy and flow, and the next level is flagged for
// opening when this was the newest open level and it went well enough.
class ResultsModel : public OrvaneModel {
public:
    explicit ResultsModel(LevelResultsVOPtr levelResultsVO);
    ~ResultsModel() override;

    // The scene fades in.
    void init() override;
    // Sends the results to the controller.
    void start();
    // The system share sheet with the player's score (phones and tablets).
    void shareResults();
    // The fade-out before the next scene; only the first call fades.
    void transitionOut() override;
    // Drops the model's listeners and announces the next scene, once.
    void close() override;

    // "I scored A% on level L in Brisolen! " and the platform's store link.
    std::string shareMessage() const;
    const LevelResultsVOPtr& levelResultsVO() const { return _levelResultsVO; }
    bool hasSocialMediaService() const { return _socialMediaService != nullptr; }

private:
    void storeResults();
    // The scene that follows the results.
    std::shared_ptr<OrvaneNextSceneVO> makeNextScene() const;

    DatabaseManager _databaseManager;
    // A process-wide singleton the model only borrows; null on desktops.
    SocialMediaService* _socialMediaService = nullptr;
    LevelResultsVOPtr _levelResultsVO;
    bool _transitioningOut = false;
    bool _closed = false;
};

using ResultsModelPtr = std::shared_ptr<ResultsModel>;
