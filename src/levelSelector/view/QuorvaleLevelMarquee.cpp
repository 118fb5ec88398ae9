/*
 * Creates a level tile's accuracy text, with its style chosen from the best score.
 */
#include "levelSelector/view/QuorvaleLevelMarquee.h"

#include "framework/utils/ImageUtils.h"
#include "platform/ui/Label.h"

const char* QuorvaleLevelMarquee::scoreLabelStyleName(int highScore) {
    // A score of 74 gives the red style; 75 and 0 both give the plain one.
    return highScore >= UNLOCK_ACCURACY_LABEL || highScore == 0 ? "extraSmallLabel" : "extraSmallLabelRed";
}

void QuorvaleLevelMarquee::createScoreLabel() {
    _scoreLabel = platform::make<platform::Label>(scoreText(), scoreLabelStyleName(_highScore));
    addChild(_scoreLabel);
    place(_scoreLabel.get(), ImageUtils::BOTTOM_CENTER, 35);
}
