/*
 * Wires the store's view and model together and routes their messages by the type string in the
 * payload. Each side reports through one update event: payloads from the view become purchases,
 * sales or the exit on the model, and payloads from the model become changes to the view. A
 * payload that is missing or does not cast to the expected record is dropped without effect.
 */
#include "store/controller/StoreController.h"

#include <iostream>

#include "framework/ui/gallery/BuyButtonPressedVO.h"
#include "store/model/StoreModelEvent.h"
#include "store/model/vo/InventoryItemsRefreshVO.h"
#include "store/model/vo/StoreDataVO.h"
#include "store/model/vo/UpgradeItemsRefreshedVO.h"
#include "store/view/SellButtonPressedVO.h"
#include "store/view/StoreViewEvent.h"

void StoreController::init(OrvaneView* rootView, const std::shared_ptr<OrvaneModel>& model) {
    _model = std::dynamic_pointer_cast<StoreModel>(model);
    if (!_model) {
        std::cerr << "StoreController: the store needs a StoreModel\n";
        return;
    }
    _view = platform::make<StoreView>();
    // Both subscriptions live in this controller's registry, which its close
    // empties before the view and the model go.
    _eventManager->addEventListener(_view.get(), StoreViewEvent::UPDATE,
                                    [this](platform::Event& e) { onViewUpdate(e); });
    // Both listeners must be in place before the model's init, which dispatches the opening data
    // before it returns.
    _eventManager->addEventListener(_model.get(), StoreModelEvent::UPDATE,
                                    [this](platform::Event& e) { onModelUpdate(e); });
    if (rootView) rootView->addChild(_view);
    // The view comes first so that it is set up by the time the model's data reaches it.
    _view->init();
    _model->init();
}

void StoreController::onModelUpdate(platform::Event& event) {
    auto vo = event.dataAs<OrvaneVO>();
    if (!vo) return;
    if (vo->type == StoreModelEvent::STORE_DATA) {
        auto data = event.dataAs<StoreDataVO>();
        if (!data) return;
        if (data->inventory) _view->populateInventory(*data->inventory);
        if (data->upgradeItemVOVect) _view->populateUpgradeItems(*data->upgradeItemVOVect);
        _view->updateTotalCurrency(data->totalCurrency);
    } else if (vo->type == StoreModelEvent::UPGRADE_ITEMS_REFRESHED) {
        auto data = event.dataAs<UpgradeItemsRefreshedVO>();
        if (!data) return;
        if (data->upgradeItemVOVect) _view->refreshUpgradeGallery(*data->upgradeItemVOVect);
        _view->updateTotalCurrency(data->totalCurrency);
    } else if (vo->type == StoreModelEvent::INVENTORY_ITEMS_REFRESHED) {
        auto data = event.dataAs<InventoryItemsRefreshVO>();
        if (!data) return;
        _view->updateTotalCurrency(data->totalCurrency);
        if (data->inventory) _view->updateInventory(*data->inventory);
    } else if (vo->type == StoreModelEvent::CLOSE) {
        close(_view, _model);
    }
}

void StoreController::onViewUpdate(platform::Event& event) {
    auto vo = event.dataAs<OrvaneVO>();
    if (!vo) return;
    if (vo->type == StoreViewEvent::BUY_BUTTON_PRESSED) {
        // No check on price or level is made here; the model decides, and answers with refreshed
        // cards even when it refuses.
        if (auto request = event.dataAs<BuyButtonPressedVO>()) _model->processPurchase(request);
    } else if (vo->type == StoreViewEvent::SELL_BUTTON_PRESSED) {
        // The tile record itself is passed on, not a copy, because the model finds the flower by
        // the record's address.
        if (auto sale = event.dataAs<SellButtonPressedVO>()) _model->processSale(sale->inventoryItemVO);
    } else if (vo->type == StoreViewEvent::PLAY_BUTTON_PRESSED) {
        _model->transitionOut();
    }
}
