#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace platform {

class StoredFields;

// An object the local store keeps as its own class. Its class must be
// registered (StoredClassRegistry) under a fixed name before it is written or
// read back.
class Storable {
public:
    virtual ~Storable() = default;
    // Names every stored field. The same walk serves writing and reading, so a
    // field cannot be written under one key and read under another.
    virtual void persist(StoredFields& fields) = 0;
};

// A stored document that cannot be turned back into typed objects.
class StoreFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The visitor a Storable's persist() walks. Reading: a field absent from the
// document keeps the value the constructor gave it; a field of the wrong kind
// makes the whole document unreadable.
class StoredFields {
public:
    virtual ~StoredFields() = default;
    virtual bool reading() const = 0;

    virtual void field(const char* key, int& value) = 0;
    virtual void field(const char* key, double& value) = 0;
    virtual void field(const char* key, bool& value) = 0;
    virtual void field(const char* key, std::string& value) = 0;
    virtual void field(const char* key, std::vector<int>& value) = 0;

    // A typed object (or none). Objects held in several places are written once
    // and come back as one object.
    template <class T>
    void field(const char* key, std::shared_ptr<T>& value) {
        static_assert(std::is_base_of_v<Storable, T>, "stored objects derive from platform::Storable");
        if (!reading()) {
            writeObject(key, value);
            return;
        }
        std::shared_ptr<Storable> read;
        if (readObject(key, read)) value = as<T>(read, key);
    }

    // A list of typed objects, possibly of several classes derived from T.
    template <class T>
    void field(const char* key, std::vector<std::shared_ptr<T>>& list) {
        static_assert(std::is_base_of_v<Storable, T>, "stored objects derive from platform::Storable");
        if (!reading()) {
            std::vector<std::shared_ptr<Storable>> items(list.begin(), list.end());
            writeList(key, items);
            return;
        }
        std::vector<std::shared_ptr<Storable>> items;
        if (!readList(key, items)) return;
        list.clear();
        list.reserve(items.size());
        for (const auto& item : items) list.push_back(as<T>(item, key));
    }

protected:
    virtual void writeObject(const char* key, const std::shared_ptr<Storable>& value) = 0;
    virtual bool readObject(const char* key, std::shared_ptr<Storable>& value) = 0;
    virtual void writeList(const char* key, const std::vector<std::shared_ptr<Storable>>& items) = 0;
    virtual bool readList(const char* key, std::vector<std::shared_ptr<Storable>>& items) = 0;

private:
    template <class T>
    static std::shared_ptr<T> as(const std::shared_ptr<Storable>& object, const char* key) {
        if (!object) return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(object);
        if (!typed)
            throw StoreFormatError(std::string("field \"") + key + "\" holds an object of another class");
        return typed;
    }
};

}  // namespace platform
