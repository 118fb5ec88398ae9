#pragma once

#include "framework/core/OrvaneVO.h"
#include "framework/ui/gallery/ItemVO.h"

// The payload of a selection in a gallery: the touched tile's record. The
// gallery leaves `type` unset.
class ItemSelectedVO : public OrvaneVO {
public:
    ItemVOPtr itemVO;
};
