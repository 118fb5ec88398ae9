#include "database/LocalStoreProxy.h"

#include <typeindex>

LocalStoreProxy::LocalStoreProxy(const std::string& name, const platform::StoredClass& dataVOClass,
                                 DataCheck check)
    : _name(name), _dataVOClass(dataVOClass), _check(std::move(check)) {
    platform::StoredClassRegistry::add(_dataVOClass);
    open();
}

void LocalStoreProxy::open() {
    // The record is the store's one property: any other is a damaged name, kept in a copy.
    platform::LocalStore::Check check;
    if (_check)
        check = [this](platform::StoreProperties& properties) -> std::vector<std::string> {
            auto found = properties.find(DATA_VO);
            platform::Storable* raw = found == properties.end() ? nullptr : found->second.get();
            // An object of another class is set aside whole below.
            if (!raw || std::type_index(typeid(*raw)) != _dataVOClass.type) return {};
            return _check(*raw);
        };
    _store = platform::LocalStore::open(_name, {DATA_VO}, check);
    auto stored = _store->get(DATA_VO);
    const platform::Storable* raw = stored.get();
    if (raw && std::type_index(typeid(*raw)) != _dataVOClass.type) {
        // Readable, but not what this store is for: keep the file for the player
        // rather than write a default over it.
        _store->setAside("it does not hold a " + _dataVOClass.name);
        stored = nullptr;
    }
    if (!stored) {
        _store->set(DATA_VO, _dataVOClass.create());
        _store->flush();
    }
}

std::shared_ptr<platform::Storable> LocalStoreProxy::dataVO() const {
    return _store ? _store->get(DATA_VO) : nullptr;
}

void LocalStoreProxy::flush() {
    if (_store) _store->flush();
}

void LocalStoreProxy::clear() {
    if (!_store) return;
    _store->set(DATA_VO, nullptr);
    _store->clear();
}
