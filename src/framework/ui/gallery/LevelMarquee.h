#pragma once

#include <memory>
#include <string>

#include "framework/ui/gallery/Item.h"
#include "framework/ui/gallery/LevelMarqueeVO.h"

namespace platform {
class Label;
}

// A level tile: its background, then the padlock (locked) or the level number
// (open), then the best result as stars or as "Accuracy: N%" (open only).
// Built once from its record; it never changes afterwards.
class LevelMarquee : public Item {
public:
    static constexpr double STAR_PADDING_DEFAULT = 2;

    explicit LevelMarquee(const ItemVOPtr& vo);
    ~LevelMarquee() override;

    bool locked() const { return _isLocked; }
    bool visited() const { return _visited; }
    int level() const { return _level; }
    int highScore() const { return _highScore; }
    const std::string& scoringType() const { return _scoringType; }
    const LevelMarqueeVOPtr& levelMarqueeVO() const { return _vo; }

    // The parts, for layout checks; null where the tile has none.
    const std::shared_ptr<platform::Sprite>& background() const { return _bg; }
    const std::shared_ptr<platform::Sprite>& padlock() const { return _lock; }
    const std::shared_ptr<platform::Label>& levelLabel() const { return _levelLabel; }
    const std::shared_ptr<platform::Sprite>& starContainer() const { return _starContainer; }
    const std::shared_ptr<platform::Label>& scoreLabel() const { return _scoreLabel; }

protected:
    void construct() override;
    virtual void initData();
    virtual void initAssets();
    virtual void createStars();
    virtual void createScoreLabel();
    // The level number's style; the kit's default here.
    virtual std::string levelLabelStyleName() const { return ""; }
    // The text of the best result in percentage mode.
    std::string scoreText() const;
    // Places a part at a spot of the tile, the margin in points as given.
    void place(platform::DisplayObject* part, const char* spot, double margin = 0);

    LevelMarqueeVOPtr _vo;
    bool _isLocked = true;
    bool _visited = false;
    std::string _scoringType;
    int _highScore = 0;
    int _level = 0;

    std::shared_ptr<platform::Sprite> _bg;
    std::shared_ptr<platform::Sprite> _lock;
    std::shared_ptr<platform::Label> _levelLabel;
    std::shared_ptr<platform::Sprite> _starContainer;
    std::shared_ptr<platform::Label> _scoreLabel;
};

using LevelMarqueePtr = std::shared_ptr<LevelMarquee>;
