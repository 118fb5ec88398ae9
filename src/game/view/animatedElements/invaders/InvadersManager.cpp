#include "game/view/animatedElements/invaders/InvadersManager.h"

#include <iostream>

#include "game/model/levelData/NoteType.h"
#include "game/view/animatedElements/invaders/Bird.h"

InvadersManager::InvadersManager()
    : _activeLayer(platform::make<platform::Sprite>()), _leavingLayer(platform::make<platform::Sprite>()) {
    addChild(_activeLayer);
    addChild(_leavingLayer);
}

void InvadersManager::createInvaders(const std::vector<InvaderVOPtr>& invadersVect) {
    // A "bee" step sends an empty notice: no group, so groups keep pairing
    // one to one with the model's queue.
    if (invadersVect.empty()) return;
    auto group = platform::make<platform::Sprite>();
    _activeLayer->addChild(group);
    for (const InvaderVOPtr& invader : invadersVect) {
        if (!invader || !invader->scoreNoteVO || invader->scoreNoteVO->noteType != NoteType::BIRD) continue;
        auto birdVO = std::dynamic_pointer_cast<BirdVO>(invader);
        if (!birdVO) {
            std::cerr << "Invader of kind bird without bird data: no figure drawn\n";
            continue;
        }
        auto bird = platform::make<Bird>(birdVO);
        group->addChild(bird);
        bird->seek();
    }
}

void InvadersManager::removeInvaders(const NoteDropVOPtr& noteDropVO) {
    if (_activeLayer->numChildren() == 0) return;
    auto group = std::dynamic_pointer_cast<platform::Sprite>(_activeLayer->childAt(0));
    _leavingLayer->addChild(_activeLayer->childAt(0));
    if (!group) return;
    if (group->numChildren() == 0) {
        // A group that drew nothing has nothing to wait for.
        _leavingLayer->removeChild(group.get(), true);
        return;
    }
    const bool thwarted = noteDropVO && noteDropVO->correctResponse;
    // The callbacks run from tweens that outlive nothing here: the layers and
    // groups are held weakly, so a layer disposed mid-flight is simply skipped.
    std::weak_ptr<platform::Sprite> weakGroup = group;
    std::weak_ptr<platform::Sprite> weakLeaving = _leavingLayer;
    const auto figures = group->children();
    for (const auto& figure : figures) {
        auto* animatable = dynamic_cast<iInvaderAnimatable*>(figure.get());
        if (!animatable) continue;
        std::weak_ptr<platform::DisplayObject> weakFigure = figure;
        auto done = [weakGroup, weakLeaving, weakFigure] {
            auto g = weakGroup.lock();
            auto f = weakFigure.lock();
            if (!g || !f) return;
            g->removeChild(f.get(), true);
            if (g->numChildren() == 0) {
                if (auto leaving = weakLeaving.lock()) leaving->removeChild(g.get(), true);
            }
        };
        if (thwarted) {
            animatable->thwarted(done);
        } else {
            animatable->success(done);
        }
    }
}
