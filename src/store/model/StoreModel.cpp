/*
 * Runs the store's trades against the player's saved record. init() builds a tile for each stored
 * flower and a card for each upgrade kind, then sends both lists out in a single update. A
 * purchase or sale is checked against the database's present figures, written inside one
 * updateTogether() and followed by an update with the new currency. The two lists are shared with
 * the receivers, so edits made in place here reach everyone holding them.
 */
#include "store/model/StoreModel.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <limits>

#include "assets/Assets.h"
#include "framework/utils/DisplayObjectUtils.h"
#include "levelSelector/controller/LevelSelectorController.h"
#include "levelSelector/model/LevelSelectorModel.h"
#include "platform/app/RunReport.h"
#include "store/StoreTextures.h"
#include "store/model/StoreModelConsts.h"
#include "store/model/StoreModelEvent.h"
#include "store/model/UpgradeItemCostLookup.h"
#include "store/model/UpgradeItemType.h"
#include "store/model/vo/InventoryItemsRefreshVO.h"
#include "store/model/vo/UpgradeItemsRefreshedVO.h"
#include "store/view/QuorvaleInventoryItem.h"
#include "store/view/QuorvaleStoreItem.h"

namespace {

constexpr std::uint32_t DISC_COLOR = 0xF7F8DB;
constexpr std::uint32_t DISC_SHADOW_COLOR = 0xADAE9A;
constexpr int DISC_RADIUS = 27;
constexpr std::uint32_t CARD_SHADOW_COLOR = 0x68685C;
constexpr std::uint32_t LEVEL_ON_COLOR = 0xFF9748;
constexpr std::uint32_t LEVEL_OFF_COLOR = 0xF7F8DB;
constexpr int LEVEL_DOT_RADIUS = 5;

// Whatever is not one of the first three kinds gets the last colour; the cards built here reach it
// only with MOON.
std::uint32_t cardColor(const std::string& kind) {
    if (kind == UpgradeItemType::SEED) return 0xDE9F9A;
    if (kind == UpgradeItemType::SUN) return 0xCF5D7D;
    if (kind == UpgradeItemType::RAIN) return 0x5BB68F;
    return 0x356878;
}

// Draws the sprite into a render texture of its size and releases the
// sprite with the textures it was baked from.
platform::TexturePtr bake(const std::shared_ptr<platform::Sprite>& sprite) {
    // The order matters: the sprite must still be whole while it is drawn and while its images are
    // walked for their textures. Those textures go last, once the sprite that showed them is
    // disposed. The returned texture is the caller's to release.
    auto texture = DisplayObjectUtils::getTextureFromSprite(*sprite);
    std::vector<platform::TexturePtr> drawn;
    StoreTextures::collect(*sprite, drawn);
    sprite->dispose();
    for (const auto& t : drawn) t->disposeWithParents();
    return texture;
}

// The currency after a sale, added in 64 bits: a full purse stays full rather
// than wrapping round to a debt.
int addCoins(int currency, int value) {
    // A negative value counts as 0. With a 32-bit int, 2147483600 coins and a sale of 100 sum to
    // 2147483700, which is cut to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(currency) + std::max(0, value);
    return static_cast<int>(std::min<std::int64_t>(sum, std::numeric_limits<int>::max()));
}

bool isUpgradeKind(const std::string& kind) {
    return kind == UpgradeItemType::SEED || kind == UpgradeItemType::SUN || kind == UpgradeItemType::RAIN ||
           kind == UpgradeItemType::MOON;
}

}  // namespace

// The order of the names here is the order in which the cards are built and listed.
StoreModel::StoreModel(LevelResultsVOPtr levelResultsVO)
    : _upgradeItemNames{UpgradeItemType::SEED, UpgradeItemType::SUN, UpgradeItemType::RAIN,
                        UpgradeItemType::MOON},
      _inventory(std::make_shared<std::vector<ItemVOPtr>>()),
      _upgradeItemVOVect(std::make_shared<std::vector<StoreItemVOPtr>>()),
      _levelResultsVO(std::move(levelResultsVO)) {}

StoreModel::~StoreModel() = default;

std::string StoreModel::titleText(const std::string& kind) {
    std::string title = kind;
    // Only the first letter changes. The cast to unsigned char is needed because toupper is
    // undefined for negative values other than EOF, which a plain char can hold.
    if (!title.empty()) title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    return title;
}

void StoreModel::init() {
    // The database manager doubles as the mark of a finished init: a second run would append every
    // tile and card again.
    if (_databaseManager) return;
    _databaseManager = std::make_unique<DatabaseManager>();
    _inventoryLookup.clear();
    buildInventoryRecords();
    buildUpgradeRecords();
    transitionIn();

    auto vo = std::make_shared<StoreDataVO>();
    vo->type = StoreModelEvent::STORE_DATA;
    vo->totalCurrency = _databaseManager->getUserCurrency();
    vo->inventory = _inventory;
    vo->upgradeItemVOVect = _upgradeItemVOVect;
    dispatchUpdate(vo);
}

void StoreModel::buildInventoryRecords() {
    const auto stored = _databaseManager->getUserInventory();
    // One disc for every tile of this visit. It is drawn only when there is a
    // tile to show it; the store view holds it and releases it when it closes.
    platform::TexturePtr disc;
    if (!stored.empty())
        disc = bake(DisplayObjectUtils::createCircleWithDropShadow(DISC_RADIUS, DISC_COLOR, DISC_SHADOW_COLOR,
                                                                   3, 0.785, 1, false));
    for (const auto& entry : stored) {
        if (!entry) continue;
        auto tile = std::make_shared<InventoryItemVO>();
        tile->subClass = Item::kind<QuorvaleInventoryItem>();
        tile->data = entry->flowerData;
        tile->bgTexture = disc;
        // A record without flower data still gets a tile, priced at 0.
        tile->price = entry->flowerData ? entry->flowerData->value() : 0;
        _inventory->push_back(tile);
        // Keyed by the tile's address, which stays valid because _inventory owns the tile; a sale
        // must therefore remove the tile from both.
        _inventoryLookup[tile.get()] = entry;
    }
}

void StoreModel::buildUpgradeRecords() {
    for (const std::string& kind : _upgradeItemNames) {
        auto card = std::make_shared<StoreItemVO>();
        card->subClass = StoreItem::kind<QuorvaleStoreItem>();
        // The raw kind, not the title, keys the level and cost lookups and completes the icon's
        // texture name.
        card->name = kind;
        card->titleText = titleText(kind);
        card->bgTexture = bake(DisplayObjectUtils::createRoundedRectangleWithDropShadow(
            85, 125, cardColor(kind), CARD_SHADOW_COLOR, 20, 20, 5, 0.785, 1, false));
        card->iconTexture = Assets::MANAGER.getTexture("upgradeItem" + kind);
        card->upgradeLevelOnTexture =
            bake(DisplayObjectUtils::createCircle(LEVEL_DOT_RADIUS, LEVEL_ON_COLOR, false));
        card->upgradeLevelOffTexture =
            bake(DisplayObjectUtils::createCircle(LEVEL_DOT_RADIUS, LEVEL_OFF_COLOR, false));
        card->totalUpgradeLevels = StoreModelConsts::UPGRADE_LIMIT;
        card->buttonText = "Upgrade";
        card->upgradeIndicatorType = "meter";
        _upgradeItemVOVect->push_back(card);
    }
    // Level, price and the locked and maxed flags have not been filled in yet; this does it before
    // the cards are sent to anyone.
    updateUpgradeRecords();
}

void StoreModel::updateUpgradeRecords() {
    // Every card, since a change of currency can lock or unlock any of them.
    const int currency = _databaseManager->getUserCurrency();
    for (const auto& card : *_upgradeItemVOVect) {
        card->level = _databaseManager->getUpgradeItemLevel(card->name);
        card->price = UpgradeItemCostLookup::getCost(card->name, card->level);
        // Having exactly the price is enough: at 50 coins a card costing 50 is open and one
        // costing 51 is locked. processPurchase() draws the same line.
        card->isLocked = currency < card->price;
        card->isMaxed = card->level >= StoreModelConsts::UPGRADE_LIMIT;
    }
}

// Level, price and currency are read afresh from the database, so a card showing old figures
// cannot decide a trade. Only the item's name is taken from the request.
void StoreModel::processPurchase(const std::shared_ptr<BuyButtonPressedVO>& request) {
    if (!isOpen() || !request) return;
    const std::string& kind = request->itemName;
    const int level = _databaseManager->getUpgradeItemLevel(kind);
    const int price = UpgradeItemCostLookup::getCost(kind, level);
    const int currency = _databaseManager->getUserCurrency();
    // A kind outside the four, or a level outside 1 to the limit, prices at 0:
    // nothing is ever handed out for free.
    if (isUpgradeKind(kind) && price > 0 && currency >= price && level >= 1 &&
        level < StoreModelConsts::UPGRADE_LIMIT) {
        DatabaseManager& db = *_databaseManager;
        db.updateTogether([&] {
            db.updateUserCurrency(currency - price);
            auto upgrades = db.getUserUpgrades();
            if (db.upgradeItemExists(kind)) {
                auto& entry = upgrades[static_cast<std::size_t>(db.getUpgradeItemIndex(kind))];
                entry->level += 1;
            } else {
                // A kind never upgraded before has no entry to raise, so a new one is added, one
                // above the level a fresh UpgradeHistoryVO starts with.
                auto entry = std::make_shared<UpgradeHistoryVO>();
                entry->upgradeType = kind;
                entry->level += 1;
                upgrades.push_back(entry);
            }
            db.updateUserUpgrades(std::move(upgrades));
        });
        // One line per trade for the scripted runs, which check the record's sums against them.
        platform::RunReport() << "Store: bought " << kind << " level " << level + 1 << " for " << price
                              << ", currency " << db.getUserCurrency();
    }
    // Sent after a refused purchase too, so the cards come back in step with the record either
    // way.
    refreshUpgradeItems();
}

void StoreModel::refreshUpgradeItems() {
    updateUpgradeRecords();
    auto vo = std::make_shared<UpgradeItemsRefreshedVO>();
    vo->type = StoreModelEvent::UPGRADE_ITEMS_REFRESHED;
    vo->totalCurrency = _databaseManager->getUserCurrency();
    vo->upgradeItemVOVect = _upgradeItemVOVect;
    dispatchUpdate(vo);
}

void StoreModel::processSale(const InventoryItemVOPtr& tile) {
    if (!isOpen() || !tile) return;
    auto found = _inventoryLookup.find(tile.get());
    // A tile that was already sold, or was never in this store, is no longer or not in the lookup
    // and changes nothing, so a repeated sale pays once.
    if (found == _inventoryLookup.end()) return;
    // Held by value, since the erasures below remove the lookup's and the list's own pointers
    // while the flower's value is still to be read.
    const InventoryVOPtr entry = found->second;
    auto stored = _databaseManager->getUserInventory();
    // Matches by pointer, not by content, so of two identical flowers the one behind this tile is
    // the one removed.
    auto at = std::find(stored.begin(), stored.end(), entry);
    if (at == stored.end()) return;

    stored.erase(at);
    auto& tiles = *_inventory;
    tiles.erase(std::remove(tiles.begin(), tiles.end(), std::static_pointer_cast<ItemVO>(tile)), tiles.end());
    _inventoryLookup.erase(found);
    // Its value now, from the levels it was made with: never below 0.
    const int value = entry->flowerData ? entry->flowerData->value() : 0;
    DatabaseManager& db = *_databaseManager;
    db.updateTogether([&] {
        db.updateUserIntenvory(std::move(stored));
        db.updateUserCurrency(addCoins(db.getUserCurrency(), value));
    });
    platform::RunReport() << "Store: sold a flower for " << value << ", currency " << db.getUserCurrency();

    auto vo = std::make_shared<InventoryItemsRefreshVO>();
    vo->type = StoreModelEvent::INVENTORY_ITEMS_REFRESHED;
    vo->inventory = _inventory;
    vo->totalCurrency = db.getUserCurrency();
    dispatchUpdate(vo);
    // The new coins can open a card: 80 coins and a sale of 30 make 110, enough for an upgrade at
    // 100.
    refreshUpgradeItems();
}

void StoreModel::transitionOut() {
    // Only the first request starts the transition; repeated ones are dropped.
    if (_leaving) return;
    _leaving = true;
    OrvaneModel::transitionOut();
}

void StoreModel::close() {
    OrvaneModel::close();
    // A transitionOut() that arrives after the close finds this set and does nothing.
    _leaving = true;
    auto next = std::make_shared<OrvaneNextSceneVO>();
    next->type = StoreModelEvent::NEXT_SCENE;
    next->controller = std::make_shared<LevelSelectorController>();
    next->model = std::make_shared<LevelSelectorModel>();
    dispatchUpdate(next);
}
