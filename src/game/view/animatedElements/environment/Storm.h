#pragma once

#include <memory>

#include "framework/ui/Backgrounder.h"
#include "game/model/noteTypeActions/StormVO.h"
#include "game/view/animatedElements/environment/iNoteTypeActionable.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/particles/ParticleSystem.h"

// The storm: the screen darkens under an aurora-like burst.
class Storm : public platform::Sprite, public iNoteTypeActionable {
public:
    explicit Storm(std::shared_ptr<StormVO> vo);

    void animate(const NoteActionVO& record) override;
    // Also releases the particles, so nothing of the storm is advanced afterwards.
    void dispose() override;

    const std::shared_ptr<Backgrounder>& vignette() const { return _vignette; }
    const std::shared_ptr<platform::ParticleSystem>& particles() const { return _particles; }

private:
    std::shared_ptr<StormVO> _vo;
    std::shared_ptr<Backgrounder> _vignette;
    std::shared_ptr<platform::ParticleSystem> _particles;
};
