#pragma once

#include <memory>

#include "framework/core/OrvaneSprite.h"
#include "framework/ui/Backgrounder.h"
#include "game/model/noteTypeActions/SunVO.h"
#include "game/view/animatedElements/environment/iNoteTypeActionable.h"
#include "platform/particles/ParticleSystem.h"

// The sun: an orb rises to its end point among turning beams and sparks under
// a brightening vignette, a few rings blast out, then it sets.
class Sun : public OrvaneSprite, public iNoteTypeActionable {
public:
    // Orb and beams are drawn this many times smaller than shown: small textures, soft edges.
    static constexpr double SCALE_DOWN = 8;

    explicit Sun(std::shared_ptr<SunVO> vo);

    void animate(const NoteActionVO& record) override;
    // Also releases both particle systems, so nothing of the sun is advanced afterwards.
    void dispose() override;

    // For tests and the screenshot tool.
    const std::shared_ptr<platform::Sprite>& orb() const { return _orb; }
    const std::shared_ptr<platform::Sprite>& beams() const { return _beams; }
    const std::shared_ptr<Backgrounder>& vignette() const { return _vignette; }
    const std::shared_ptr<platform::ParticleSystem>& sparks() const { return _sparks; }
    const std::shared_ptr<platform::ParticleSystem>& ringBlast() const { return _ringBlast; }
    const SunVO& vo() const { return *_vo; }

private:
    void sunset();

    std::shared_ptr<SunVO> _vo;
    std::shared_ptr<platform::Sprite> _orb;
    std::shared_ptr<platform::Sprite> _beams;
    std::shared_ptr<Backgrounder> _vignette;
    std::shared_ptr<platform::ParticleSystem> _sparks;
    std::shared_ptr<platform::ParticleSystem> _ringBlast;
};
