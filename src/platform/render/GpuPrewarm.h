#pragma once

#include "platform/textures/Texture.h"

namespace platform {

class DisplayObject;

// Sends to the GPU, now, every picture that an object and everything inside it
// may show, visible or not (a hidden flower, a weather effect at alpha 0, a
// button's pressed face, a text not drawn yet). Scenes call it while they are
// built, behind the curtain, so that play sends none: on a software renderer a
// picture sent mid-level costs its frame. Needs a current GL context; returns
// how many pictures this call sent.
int uploadTextures(DisplayObject& root);
// The same for one texture held outside the display tree.
int uploadTexture(const Texture* texture);
// Makes now, behind the curtain, the pictures of every flattened sprite inside
// `root`, visible or not, as the running frames will draw them: play then
// makes no render target. Returns how many it made; 0 without a runtime.
int prepareFlattened(DisplayObject& root);

}  // namespace platform
