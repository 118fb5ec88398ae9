#pragma once

#include <memory>

#include "framework/ui/Backgrounder.h"
#include "game/model/noteTypeActions/MoonVO.h"
#include "game/view/animatedElements/environment/iNoteTypeActionable.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/filters/ColorMatrixFilter.h"
#include "platform/particles/ParticleSystem.h"

// The moon: the screen darkens, a moon as wide as the eye fades in behind it
// and stars stream out.
class Moon : public platform::Sprite, public iNoteTypeActionable {
public:
    explicit Moon(std::shared_ptr<MoonVO> vo);

    void animate(const NoteActionVO& record) override;
    // Also releases the stars, so nothing of the moon is advanced afterwards.
    void dispose() override;

    // The filter a play at this upgrade level sets on the moon.
    static std::shared_ptr<platform::ColorMatrixFilter> filterFor(int powerUpLevel);

    double eyeRadius() const { return _eyeRadius; }
    const std::shared_ptr<Backgrounder>& vignette() const { return _vignette; }
    const std::shared_ptr<platform::ParticleSystem>& stars() const { return _stars; }
    const std::shared_ptr<platform::Sprite>& moon() const { return _moon; }
    const MoonVO& vo() const { return *_vo; }

private:
    std::shared_ptr<MoonVO> _vo;
    double _eyeRadius;
    std::shared_ptr<Backgrounder> _vignette;
    std::shared_ptr<platform::ParticleSystem> _stars;
    std::shared_ptr<platform::Sprite> _moon;
};
