#pragma once

#include <memory>

#include "game/model/gardenModel/ReceptacleVO.h"
#include "platform/display/Sprite3D.h"
#include "platform/textures/Texture.h"

// The flower's centre: a baked disc shading from the receptacle colour at the
// middle to black at the rim, shown at its radius in points.
class Receptacle : public platform::Sprite3D {
public:
    explicit Receptacle(std::shared_ptr<ReceptacleVO> receptacleVO);
    void disposeTextures();

private:
    std::shared_ptr<ReceptacleVO> _receptacleVO;
    platform::TexturePtr _texture;
};
