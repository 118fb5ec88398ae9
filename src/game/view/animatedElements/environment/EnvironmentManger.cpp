#include "game/view/animatedElements/environment/EnvironmentManger.h"

#include <iostream>
#include <stdexcept>

#include "game/view/animatedElements/environment/Moon.h"
#include "game/view/animatedElements/environment/Rain.h"
#include "game/view/animatedElements/environment/Storm.h"
#include "game/view/animatedElements/environment/Sun.h"

namespace {

template <class Effect, class VO>
std::shared_ptr<Effect> build(const std::shared_ptr<NoteActionVO>& record) {
    auto vo = std::dynamic_pointer_cast<VO>(record);
    if (!vo) {
        // A bare record of the type: the effect of its defaults, which shows nothing.
        vo = std::make_shared<VO>();
        vo->noteType = record->noteType;
    }
    return platform::make<Effect>(vo);
}

}  // namespace

void EnvironmentManger::initEnvironments(const std::vector<std::shared_ptr<NoteActionVO>>& records) {
    for (const auto& record : records) {
        if (!record) continue;
        const std::string& type = record->noteType;
        platform::DisplayObjectPtr object;
        iNoteTypeActionable* effect = nullptr;
        if (type == "sun") {
            auto e = build<Sun, SunVO>(record);
            object = e;
            effect = e.get();
        } else if (type == "rain") {
            auto e = build<Rain, RainVO>(record);
            object = e;
            effect = e.get();
        } else if (type == "moon") {
            auto e = build<Moon, MoonVO>(record);
            object = e;
            effect = e.get();
        } else if (type == "storm") {
            auto e = build<Storm, StormVO>(record);
            object = e;
            effect = e.get();
        } else {
            continue;
        }
        // The effect is this manager's child, so the raw entry lives as long as the manager's children.
        _effects[type] = effect;
        addChild(object);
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
