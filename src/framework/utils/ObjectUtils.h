#pragma once

#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

// The fields a value object declares for filling from parsed JSON, by name.
// A value object type VO provides `static const FieldTable<VO>& declaredFields();`
// built once, e.g.
//     static const FieldTable<ScoreNoteVO> table = FieldTable<ScoreNoteVO>()
//         .field("beat", &ScoreNoteVO::beat).field("samples", &ScoreNoteVO::samples);
template <class VO>
class FieldTable {
public:
    using Setter = std::function<void(VO&, const nlohmann::json&)>;

    template <class T>
    FieldTable&& field(const std::string& name, T VO::*member) && {
        _setters[name] = [member](VO& vo, const nlohmann::json& value) { vo.*member = convert<T>(value); };
        return std::move(*this);
    }
    template <class T>
    FieldTable& field(const std::string& name, T VO::*member) & {
        _setters[name] = [member](VO& vo, const nlohmann::json& value) { vo.*member = convert<T>(value); };
        return *this;
    }

    const Setter* find(const std::string& name) const {
        auto it = _setters.find(name);
        return it == _setters.end() ? nullptr : &it->second;
    }

    // Converts as a plain assignment would: numbers and booleans into each other's
    // fields, a fractional number truncated into an integer field; anything else
    // must already have the field's type (nlohmann throws otherwise).
    template <class T>
    static T convert(const nlohmann::json& value) {
        if constexpr (std::is_same_v<T, nlohmann::json>) {
            return value;
        } else if constexpr (std::is_same_v<T, bool>) {
            if (value.is_number()) return value.get<double>() != 0;
            return value.get<bool>();
        } else if constexpr (std::is_integral_v<T>) {
            if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
            if (value.is_number_float()) {
                double d = std::trunc(value.get<double>());
                if (!(d >= static_cast<double>(std::numeric_limits<T>::min()) &&
                      d <= static_cast<double>(std::numeric_limits<T>::max())))
                    throw std::out_of_range("number out of the field's range");
                return static_cast<T>(d);
            }
            return value.get<T>();
        } else if constexpr (std::is_floating_point_v<T>) {
            if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
            return value.get<T>();
        } else {
            return value.get<T>();
        }
    }

private:
    std::map<std::string, Setter> _setters;
};

class ObjectUtils {
public:
    // Copies every key of `source` that `vo` declares onto it; other keys are
    // skipped. A value that cannot be converted to its field's type leaves the
    // field as it was, after a log line.
    template <class VO>
    static void serializeValueObject(const nlohmann::json& source, VO& vo) {
        if (!source.is_object()) return;
        const FieldTable<VO>& table = VO::declaredFields();
        for (auto it = source.begin(); it != source.end(); ++it) {
            const auto* setter = table.find(it.key());
            if (!setter) continue;
            try {
                (*setter)(vo, it.value());
            } catch (const std::exception& e) {
                std::cerr << "[ObjectUtils] Could not assign \"" << it.key() << "\": " << e.what() << "\n";
            }
        }
    }

    // Copies every key of `source` onto `target`, declared or not.
    static void serializeObject(const nlohmann::json& source, nlohmann::json& target);

    // A deep copy, through the binary form of the object.
    static nlohmann::json cloneObject(const nlohmann::json& source);
};
