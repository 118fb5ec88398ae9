#include "platform/storage/StoreCodec.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_map>

#include "platform/storage/StoredClassRegistry.h"

namespace platform {

namespace {

using json = nlohmann::json;

constexpr const char* CLASS_KEY = "$class";
constexpr const char* ID_KEY = "$id";
constexpr const char* REF_KEY = "$ref";

// Walks the objects twice: once to count how often each is reached (so only
// shared ones get an id), then to write them.
class JsonWriter final : public StoredFields {
  public:
    bool reading() const override { return false; }

    void count(const std::shared_ptr<Storable>& object) {
        counting_ = true;
        encodeObject(object);
        counting_ = false;
    }
    json write(const std::shared_ptr<Storable>& object) { return encodeObject(object); }

    void field(const char* key, int& value) override { put(key, value); }
    void field(const char* key, double& value) override {
        // JSON has no NaN or infinities; they are written as null and read back as NaN.
        if (std::isfinite(value))
            put(key, value);
        else
            put(key, nullptr);
    }
    void field(const char* key, bool& value) override { put(key, value); }
    void field(const char* key, std::string& value) override { put(key, value); }
    void field(const char* key, std::vector<int>& value) override { put(key, value); }

  protected:
    void writeObject(const char* key, const std::shared_ptr<Storable>& value) override {
        json encoded = encodeObject(value);
        if (!counting_) (*node_)[key] = std::move(encoded);
    }
    bool readObject(const char*, std::shared_ptr<Storable>&) override { return false; }
    void writeList(const char* key, const std::vector<std::shared_ptr<Storable>>& items) override {
        if (counting_) {
            for (const auto& item : items) encodeObject(item);
            return;
        }
        json list = json::array();
        for (const auto& item : items) list.push_back(encodeObject(item));
        (*node_)[key] = std::move(list);
    }
    bool readList(const char*, std::vector<std::shared_ptr<Storable>>&) override { return false; }

  private:
    template <class V>
    void put(const char* key, V&& value) {
        if (!counting_) (*node_)[key] = std::forward<V>(value);
    }

    json encodeObject(const std::shared_ptr<Storable>& object) {
        if (!object) return nullptr;
        const Storable* raw = object.get();
        if (counting_) {
            if (++timesReached_[raw] == 1) object->persist(*this);
            return {};
        }
        if (auto written = ids_.find(raw); written != ids_.end()) return json{{REF_KEY, written->second}};
        const std::string* name = StoredClassRegistry::nameOf(*object);
        if (!name)
            throw StoreFormatError(std::string("class ") + typeid(*object).name() + " is not registered");
        json out = json::object();
        out[CLASS_KEY] = *name;
        // Ids go in before the fields, so an object that reaches itself refers back to itself.
        if (timesReached_[raw] > 1) {
            int id = nextId_++;
            ids_.emplace(raw, id);
            out[ID_KEY] = id;
        }
        json* parent = node_;
        node_ = &out;
        object->persist(*this);
        node_ = parent;
        return out;
    }

    bool counting_ = false;
    json* node_ = nullptr;
    std::unordered_map<const Storable*, int> timesReached_;
    std::unordered_map<const Storable*, int> ids_;
    int nextId_ = 1;
};

class JsonReader final : public StoredFields {
  public:
    bool reading() const override { return true; }

    std::shared_ptr<Storable> read(const json& value) { return decodeObject(value); }

    void field(const char* key, int& value) override {
        const json* v = find(key);
        if (!v) return;
        value = toInt(*v, key);
    }
    void field(const char* key, double& value) override {
        const json* v = find(key);
        if (!v) return;
        if (v->is_null())
            value = std::numeric_limits<double>::quiet_NaN();
        else if (v->is_number())
            value = v->get<double>();
        else
            wrongKind(key, "a number");
    }
    void field(const char* key, bool& value) override {
        const json* v = find(key);
        if (!v) return;
        if (!v->is_boolean()) wrongKind(key, "a boolean");
        value = v->get<bool>();
    }
    void field(const char* key, std::string& value) override {
        const json* v = find(key);
        if (!v) return;
        if (!v->is_string()) wrongKind(key, "a string");
        value = v->get<std::string>();
    }
    void field(const char* key, std::vector<int>& value) override {
        const json* v = find(key);
        if (!v) return;
        if (!v->is_array()) wrongKind(key, "a list of integers");
        std::vector<int> out;
        out.reserve(v->size());
        for (const auto& item : *v) out.push_back(toInt(item, key));
        value = std::move(out);
    }

  protected:
    void writeObject(const char*, const std::shared_ptr<Storable>&) override {}
    bool readObject(const char* key, std::shared_ptr<Storable>& value) override {
        const json* v = find(key);
        if (!v) return false;
        value = decodeObject(*v);
        return true;
    }
    void writeList(const char*, const std::vector<std::shared_ptr<Storable>>&) override {}
    bool readList(const char* key, std::vector<std::shared_ptr<Storable>>& items) override {
        const json* v = find(key);
        if (!v) return false;
        if (!v->is_array()) wrongKind(key, "a list");
        items.reserve(v->size());
        for (const auto& item : *v) items.push_back(decodeObject(item));
        return true;
    }

  private:
    const json* find(const char* key) const {
        auto it = node_->find(key);
        return it == node_->end() ? nullptr : &*it;
    }

    [[noreturn]] static void wrongKind(const char* key, const char* expected) {
        throw StoreFormatError(std::string("field \"") + key + "\" is not " + expected);
    }

    static int toInt(const json& v, const char* key) {
        if (!v.is_number_integer()) wrongKind(key, "an integer");
        auto n = v.get<long long>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            wrongKind(key, "an integer in range");
        return static_cast<int>(n);
    }

    std::shared_ptr<Storable> decodeObject(const json& v) {
        if (v.is_null()) return nullptr;
        if (!v.is_object()) throw StoreFormatError("a stored object is not a JSON object");
        if (auto ref = v.find(REF_KEY); ref != v.end()) {
            if (!ref->is_number_integer()) throw StoreFormatError("a reference is not an integer");
            auto found = byId_.find(ref->get<long long>());
            if (found == byId_.end()) throw StoreFormatError("a reference names no object written before it");
            return found->second;
        }
        auto cls = v.find(CLASS_KEY);
        if (cls == v.end() || !cls->is_string()) throw StoreFormatError("a stored object has no class name");
        const auto& name = cls->get_ref<const std::string&>();
        std::shared_ptr<Storable> object = StoredClassRegistry::create(name);
        if (!object) throw StoreFormatError("unknown class \"" + name + "\"");
        if (auto id = v.find(ID_KEY); id != v.end()) {
            if (!id->is_number_integer()) throw StoreFormatError("an object id is not an integer");
            if (!byId_.emplace(id->get<long long>(), object).second)
                throw StoreFormatError("two objects share one id");
        }
        const json* parent = node_;
        node_ = &v;
        object->persist(*this);
        node_ = parent;
        return object;
    }

    const json* node_ = nullptr;
    std::unordered_map<long long, std::shared_ptr<Storable>> byId_;
};

}  // namespace

std::string StoreCodec::encode(const StoreProperties& properties) {
    JsonWriter writer;
    for (const auto& [key, object] : properties) writer.count(object);
    json document = json::object();
    for (const auto& [key, object] : properties) document[key] = writer.write(object);
    // A string that is not valid UTF-8 must not cost the player the whole record.
    return document.dump(-1, ' ', false, json::error_handler_t::replace);
}

StoreProperties StoreCodec::decode(const std::string& text) {
    json document;
    try {
        document = json::parse(text);
    } catch (const json::exception& e) {
        throw StoreFormatError(std::string("not JSON: ") + e.what());
    }
    if (!document.is_object()) throw StoreFormatError("the document is not a JSON object");
    JsonReader reader;
    StoreProperties properties;
    for (const auto& [key, value] : document.items()) {
        auto object = reader.read(value);
        if (object) properties.emplace(key, std::move(object));
    }
    return properties;
}

}  // namespace platform
