#include "game/view/animatedElements/environment/EnvironmentManger.h"

#include <iostream>

#include "game/model/levelData/NoteType.h"
#include "game/view/animatedElements/environment/Moon.h"
#include "game/view/animatedElements/environment/Rain.h"
#include "game/view/animatedElements/environment/Storm.h"
#include "game/view/animatedElements/environment/Sun.h"

namespace {

struct Built {
    platform::DisplayObjectPtr object;
    iNoteTypeActionable* effect = nullptr;
};

template <class Effect, class VO>
Built build(const std::shared_ptr<NoteActionVO>& record) {
    auto vo = std::dynamic_pointer_cast<VO>(record);
    if (!vo) {
        // A bare record of the type: the effect of its defaults, which shows nothing.
        vo = std::make_shared<VO>();
        vo->noteType = record->noteType;
    }
    auto effect = platform::make<Effect>(vo);
    return {effect, effect.get()};
}

using Factory = Built (*)(const std::shared_ptr<NoteActionVO>&);

// What each note type whose effect is weather plays.
const std::map<std::string, Factory>& factories() {
    static const std::map<std::string, Factory> byType = {
        {NoteType::SUN, build<Sun, SunVO>},
        {NoteType::RAIN, build<Rain, RainVO>},
        {NoteType::MOON, build<Moon, MoonVO>},
        {NoteType::STORM, build<Storm, StormVO>},
    };
    return byType;
}

}  // namespace

void EnvironmentManger::initEnvironments(const std::vector<std::shared_ptr<NoteActionVO>>& records) {
    for (const auto& record : records) {
        if (!record) continue;
        auto factory = factories().find(record->noteType);
        if (factory == factories().end()) continue;
        Built built = factory->second(record);
        // The effect is this manager's child, so the raw entry lives as long as the manager's children.
        _effects[record->noteType] = built.effect;
        addChild(built.object);
    }
}

void EnvironmentManger::animateEnvironment(const NoteActionVO& record) {
    auto it = _effects.find(record.noteType);
    if (it == _effects.end() || !it->second) {
        // A weather letter without its effect in this level shows nothing; the
        // answer itself still counts.
        std::cerr << "Note type not found in dictionary: " << record.noteType << "\n";
        return;
    }
    it->second->animate(record);
}

iNoteTypeActionable* EnvironmentManger::effect(const std::string& noteType) const {
    auto it = _effects.find(noteType);
    return it == _effects.end() ? nullptr : it->second;
}

void EnvironmentManger::dispose() {
    _effects.clear();
    OrvaneSprite::dispose();
}
