#pragma once
// One description of a plain record's public fields, in declaration order, shared by the
// config-table loader and the JSON save files. A record lists its fields once:
//
//   struct TGuideConfig {
//       std::string id;
//       std::string desc;
//       static constexpr std::string_view kTypeName = "TGuideConfig";
//       static constexpr auto Fields() {
//           return std::make_tuple(Field("id", &TGuideConfig::id), Field("desc",
//           &TGuideConfig::desc));
//       }
//   };
//
// Private caches simply stay out of Fields() and so out of every file.

#include <string_view>
#include <tuple>
#include <utility>

namespace spinhole {

template <class Record, class Member>
struct RecordField {
    using Type = Member;
    std::string_view name;
    Member Record::*member;
};

template <class Record, class Member>
constexpr RecordField<Record, Member> Field(std::string_view name, Member Record::*member) {
    return {name, member};
}

template <class Record>
concept DescribedRecord = requires {
    Record::Fields();
};

// Calls fn(field) for each described field of Record, in declaration order.
template <DescribedRecord Record, class Fn>
constexpr void ForEachField(Fn&& fn) {
    std::apply([&](const auto&... field) { (fn(field), ...); }, Record::Fields());
}

}  // namespace spinhole
