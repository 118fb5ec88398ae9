#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/storage/Storable.h"

namespace platform {

// A class the store can make from its registered name.
struct StoredClass {
    std::string name;
    std::type_index type;
    std::function<std::shared_ptr<Storable>()> create;

    template <class T>
    static StoredClass of(std::string name) {
        static_assert(std::is_base_of_v<Storable, T>, "stored classes derive from platform::Storable");
        return {std::move(name), std::type_index(typeid(T)), [] { return std::make_shared<T>(); }};
    }
};

// Process-wide table of the classes the store keeps as typed objects.
// Registering a class again under its own name does nothing; giving a name to
// a second class is a programming error (std::logic_error).
class StoredClassRegistry {
public:
    static void add(const StoredClass& storedClass);
    template <class T>
    static void registerClass(std::string name) {
        add(StoredClass::of<T>(std::move(name)));
    }

    static bool isRegistered(const std::string& name);
    // A new default object of the class registered under the name; null when none is.
    static std::shared_ptr<Storable> create(const std::string& name);
    // The name the object's exact class is registered under; null when it is not.
    static const std::string* nameOf(const Storable& object);
};

}  // namespace platform
