#pragma once

#include <memory>
#include <string>
#include <vector>

#include "database/DatabaseManager.h"
#include "framework/core/OrvaneModel.h"
#include "game/model/noteTypeActions/NoteActionVO.h"

class GardenModel;

// Turns the type of a judged note into its action record. Sun, rain and moon
// records carry the effect strength of the player's upgrade level, read afresh
// on every call.
class NoteActionModel : public OrvaneModel {
public:
    // The embedded particle effects the weather records name (definition and
    // picture share the name).
    static constexpr const char* SunSparksPEX = "sunSparks";
    static constexpr const char* SunSparksPNG = "sunSparks";
    static constexpr const char* RingBlastPEX = "ringBlast";
    static constexpr const char* RingBlastPNG = "ringBlast";
    static constexpr const char* StarsPEX = "stars";
    static constexpr const char* StarsPNG = "stars";
    static constexpr const char* NorthernLightsPEX = "northernLights2";
    static constexpr const char* NortherLightsPNG = "northernLights2";

    // The garden is held weakly: the game model owns both, and a record built
    // after the garden is gone simply reaches no flower.
    explicit NoteActionModel(const std::shared_ptr<GardenModel>& flowerData);

    void init() override {}

    // Builds the record, appends it to the flowers' lifecycles where it belongs
    // there, and sends it typed "action". Null (with a log line) for a note type
    // that has no action.
    std::shared_ptr<NoteActionVO> evaluate(const std::string& noteType);
    // The same record for the given upgrade level, appended the same way, not
    // sent and left untyped.
    std::shared_ptr<NoteActionVO> evaluateTemp(const std::string& noteType, int levelTemp);
    // The level's starting weather (its row of the content table), each built
    // for the stored level of its kind.
    std::vector<std::shared_ptr<NoteActionVO>> createEnvironments(int level);

private:
    std::shared_ptr<NoteActionVO> build(const std::string& noteType, int level, bool useStoredLevel);
    // The stored level of an upgrade kind; 1 for a record no upgrade changes.
    int storedLevel(const char* upgrade);

    std::weak_ptr<GardenModel> _gardenModel;
    DatabaseManager _databaseManager;
};
