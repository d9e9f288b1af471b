#pragma once
// JSON form of the saved records, from their field list (record_fields.h): one object per
// record, one member per listed field, named as the field and written in declaration order.
// Texts are strings, numbers are numbers (floats in their shortest form), booleans are true
// or false, lists are arrays, records inside records are objects of the same form.
//
// Reading is lenient where it costs nothing: a missing member (or null) keeps the default, an
// unknown member is ignored, any JSON number is accepted for a number field as long as it
// fits (a whole number for an integer field). A member of the wrong type makes the whole
// record unreadable; the problem is described in `problem`.

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/foundation/number_text.h"
#include "game/foundation/record_fields.h"

namespace spinhole {

using Json = nlohmann::ordered_json;

namespace json_record {

template <class V>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

inline bool Fail(std::string& problem, const char* what) {
    problem = what;
    return false;
}

template <class V>
Json ToJson(const V& value);
template <class V>
bool FromJson(const Json& json, V& value, std::string& problem);

template <DescribedRecord R>
Json RecordToJson(const R& record) {
    Json object = Json::object();
    ForEachField<R>([&](const auto& field) {
        object[std::string(field.name)] = ToJson(record.*(field.member));
    });
    return object;
}

template <DescribedRecord R>
bool RecordFromJson(const Json& json, R& record, std::string& problem) {
    if (!json.is_object()) {
        problem = "is not a JSON object";
        return false;
    }
    bool ok = true;
    ForEachField<R>([&](const auto& field) {
        if (!ok) return;
        auto it = json.find(field.name);
        if (it == json.end() || it->is_null()) return;  // keeps the default
        if (!FromJson(*it, record.*(field.member), problem)) {
            problem = "member " + std::string(field.name) + " " + problem;
            ok = false;
        }
    });
    return ok;
}

template <class V>
Json ToJson(const V& value) {
    if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, std::string>) {
        return Json(value);
    } else if constexpr (std::is_enum_v<V>) {
        return Json(static_cast<std::underlying_type_t<V>>(value));
    } else if constexpr (std::is_integral_v<V>) {
        return Json(value);
    } else if constexpr (std::is_same_v<V, float>) {
        return Json(FloatForText(value));
    } else if constexpr (std::is_same_v<V, double>) {
        return Json(value);
    } else if constexpr (IsVector<V>::value) {
        Json array = Json::array();
        for (const auto& element : value) array.push_back(ToJson(element));
        return array;
    } else {
        static_assert(DescribedRecord<V>, "saved fields are plain values, lists or records");
        return RecordToJson(value);
    }
}

template <class Int>
bool IntegerFromJson(const Json& json, Int& value) {
    using Limits = std::numeric_limits<Int>;
    if (json.is_number_unsigned()) {
        const auto n = json.get<uint64_t>();
        if (n > static_cast<uint64_t>(Limits::max())) return false;
        value = static_cast<Int>(n);
        return true;
    }
    if (json.is_number_integer()) {
        const auto n = json.get<int64_t>();
        if constexpr (std::is_unsigned_v<Int>) {
            if (n < 0 || static_cast<uint64_t>(n) > static_cast<uint64_t>(Limits::max()))
                return false;
        } else {
            if (n < static_cast<int64_t>(Limits::min()) || n > static_cast<int64_t>(Limits::max()))
                return false;
        }
        value = static_cast<Int>(n);
        return true;
    }
    if (json.is_number_float()) {  // "3.0" for an integer field
        const double d = json.get<double>();
        if (!std::isfinite(d) || std::trunc(d) != d) return false;
        if (d < static_cast<double>(Limits::min()) || d > static_cast<double>(Limits::max()))
            return false;
        value = static_cast<Int>(d);
        return true;
    }
    return false;
}

template <class V>
bool FromJson(const Json& json, V& value, std::string& problem) {
    if constexpr (std::is_same_v<V, bool>) {
        if (!json.is_boolean()) return Fail(problem, "is not true or false");
        value = json.get<bool>();
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (!json.is_string()) return Fail(problem, "is not a string");
        value = json.get<std::string>();
    } else if constexpr (std::is_enum_v<V>) {
        std::underlying_type_t<V> raw{};
        if (!IntegerFromJson(json, raw)) return Fail(problem, "is not a whole number");
        value = static_cast<V>(raw);
    } else if constexpr (std::is_integral_v<V>) {
        if (!IntegerFromJson(json, value)) return Fail(problem, "is not a whole number in range");
    } else if constexpr (std::is_floating_point_v<V>) {
        if (!json.is_number()) return Fail(problem, "is not a number");
        const auto number = static_cast<V>(json.get<double>());
        if (!std::isfinite(number)) return Fail(problem, "is out of range");
        value = number;
    } else if constexpr (IsVector<V>::value) {
        if (!json.is_array()) return Fail(problem, "is not an array");
        V list;
        list.reserve(json.size());
        for (const Json& element : json) {
            typename V::value_type item{};
            if (!FromJson(element, item, problem)) return false;
            list.push_back(std::move(item));
        }
        value = std::move(list);
    } else {
        static_assert(DescribedRecord<V>, "saved fields are plain values, lists or records");
        return RecordFromJson(json, value, problem);
    }
    return true;
}

}  // namespace json_record
}  // namespace spinhole
