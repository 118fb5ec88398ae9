/*
 * Keeps two process-wide maps in step, name to class and exact type to name, so that an object can
 * be made from its stored name and its name found again from the object.
 */
#include "platform/storage/StoredClassRegistry.h"

#include <stdexcept>
#include <unordered_map>

namespace platform {

namespace {

struct Tables {
    std::unordered_map<std::string, StoredClass> byName;
    std::unordered_map<std::type_index, std::string> nameByType;
};

Tables& tables() {
    // Built on the first call, so add() also works from another file's static initialiser.
    static Tables t;
    return t;
}

}  // namespace

void StoredClassRegistry::add(const StoredClass& storedClass) {
    auto& t = tables();
    auto found = t.byName.find(storedClass.name);
    if (found != t.byName.end()) {
        if (found->second.type != storedClass.type)
            throw std::logic_error("stored class name \"" + storedClass.name +
                                   "\" is taken by another class");
        return;
    }
    t.byName.emplace(storedClass.name, storedClass);
    // emplace leaves an existing entry alone: a type added under a second name can be created by
    // both, but nameOf() keeps giving the first.
    t.nameByType.emplace(storedClass.type, storedClass.name);
}

bool StoredClassRegistry::isRegistered(const std::string& name) {
    return tables().byName.count(name) != 0;
}

std::shared_ptr<Storable> StoredClassRegistry::create(const std::string& name) {
    auto& t = tables();
    auto found = t.byName.find(name);
    return found == t.byName.end() ? nullptr : found->second.create();
}

const std::string* StoredClassRegistry::nameOf(const Storable& object) {
    auto& t = tables();
    auto found = t.nameByType.find(std::type_index(typeid(object)));
    return found == t.nameByType.end() ? nullptr : &found->second;
}

}  // namespace platform
