#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "database/DatabaseManager.h"
#include "framework/core/OrvaneModel.h"
#include "framework/ui/gallery/BuyButtonPressedVO.h"
#include "framework/ui/gallery/InventoryItemVO.h"
#include "game/model/vo/LevelResultsVO.h"
#include "store/model/vo/StoreDataVO.h"

// The store's model. It reads the player's currency, flowers and upgrade
// levels, builds one record per inventory tile and per upgrade card, and
// carries out the game's two trades: selling a flower for its value and buying
// the next level of an upgrade kind. Each trade reaches the player record as one
// write, so a trade is stored whole or not at all. After a trade it sends the
// refreshed records and the new currency; when the fade-out is over it hands the
// root the level selector.
//
// From the moment the fade-out is asked for, trades are ignored: the screen is
// on its way out and the player has left the store.
class StoreModel : public OrvaneModel {
public:
    // Only the results screen knows the level's results; the store opens
    // without them too (nothing in it reads them).
    explicit StoreModel(LevelResultsVOPtr levelResultsVO = nullptr);
    ~StoreModel() override;

    // Builds the records, starts the fade-in and sends "storeData".
    void init() override;
    // Buys the next level of the request's kind when it can be paid and is not
    // maxed; refreshes the cards in every case.
    void processPurchase(const std::shared_ptr<BuyButtonPressedVO>& request);
    // Sells the flower behind the tile record, when it is still in the
    // inventory; otherwise nothing happens and nothing is sent.
    void processSale(const InventoryItemVOPtr& tile);
    // Asks for the fade-out, once.
    void transitionOut() override;
    // Drops the model's listeners and announces the level selector.
    void close() override;

    const LevelResultsVOPtr& levelResultsVO() const { return _levelResultsVO; }
    const InventoryItemList& inventory() const { return _inventory; }
    const UpgradeItemList& upgradeItemVOVect() const { return _upgradeItemVOVect; }
    const std::vector<std::string>& upgradeItemNames() const { return _upgradeItemNames; }

    // The kind with its first letter in upper case, the rest unchanged.
    static std::string titleText(const std::string& kind);

private:
    void buildInventoryRecords();
    void buildUpgradeRecords();
    void updateUpgradeRecords();
    // Updates every card and sends "upgradeItemsRefreshed".
    void refreshUpgradeItems();
    bool isOpen() const { return _databaseManager && !_leaving; }

    std::vector<std::string> _upgradeItemNames;
    InventoryItemList _inventory;
    UpgradeItemList _upgradeItemVOVect;
    // Tile record (by identity) -> the stored entry it was made from.
    std::map<const ItemVO*, InventoryVOPtr> _inventoryLookup;
    std::unique_ptr<DatabaseManager> _databaseManager;
    LevelResultsVOPtr _levelResultsVO;
    bool _leaving = false;
};

using StoreModelPtr = std::shared_ptr<StoreModel>;
