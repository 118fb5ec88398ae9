#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/events/EventDispatcher.h"
#include "platform/storage/LocalStore.h"
#include "platform/storage/StoredClassRegistry.h"

// Opens a named local store whose one property holds one typed data object,
// creating and writing a default object when there is none.
class LocalStoreProxy : public platform::EventDispatcher {
public:
    // Brings a data object read back from disk within what the game makes and
    // names the fields it found outside (see platform::LocalStore::Check).
    using DataCheck = std::function<std::vector<std::string>(platform::Storable& dataVO)>;

    // `check`, when given, runs on the data object the first open of the run reads.
    LocalStoreProxy(const std::string& name, const platform::StoredClass& dataVOClass, DataCheck check = {});

protected:
    std::shared_ptr<platform::Storable> dataVO() const;
    // Writes the store to disk now.
    void flush();
    // The store itself, shared by every proxy of its name (null if none opened).
    const std::shared_ptr<platform::LocalStore>& store() const { return _store; }
    // Drops the data object and removes the store from disk.
    void clear();

private:
    static constexpr const char* DATA_VO = "dataVO";
    void open();

    std::string _name;
    platform::StoredClass _dataVOClass;
    DataCheck _check;
    std::shared_ptr<platform::LocalStore> _store;
};
