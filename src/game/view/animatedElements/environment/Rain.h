#pragma once

#include <memory>
#include <vector>

#include "framework/core/OrvaneSprite.h"
#include "framework/ui/Backgrounder.h"
#include "game/model/noteTypeActions/RainVO.h"
#include "game/view/animatedElements/environment/RainCloud.h"
#include "game/view/animatedElements/environment/iNoteTypeActionable.h"

// The rain: clouds waiting off both edges cross the screen, raining as they
// go, under a darkening veil.
class Rain : public OrvaneSprite, public iNoteTypeActionable {
public:
    explicit Rain(std::shared_ptr<RainVO> vo);

    void animate(const NoteActionVO& record) override;

    // For tests and the screenshot tool.
    const std::shared_ptr<platform::Sprite>& cloudContainer() const { return _cloudContainer; }
    RainCloud* cloudAt(int i) const { return static_cast<RainCloud*>(_cloudContainer->getChildAt(i)); }
    int numClouds() const { return _cloudContainer->numChildren(); }
    double waitingX(int i) const { return _waitingX.at(static_cast<std::size_t>(i)); }
    const std::shared_ptr<Backgrounder>& vignette() const { return _vignette; }
    const RainVO& vo() const { return *_vo; }

private:
    std::shared_ptr<RainVO> _vo;
    std::shared_ptr<platform::Sprite> _cloudContainer;
    std::vector<std::shared_ptr<RainCloud>> _clouds;
    std::vector<double> _waitingX;
    std::shared_ptr<Backgrounder> _vignette;
};
