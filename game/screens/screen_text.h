#pragma once
// The screens' texts are written as patterns with numbered places ("达到关卡\n{0}/{1}"),
// filled here with plain decimal integers.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace spinhole {

// `pattern` with every "{i}" replaced by the i-th value; places without a value stay.
std::string FormatText(std::string_view pattern, std::initializer_list<int64_t> values);

}  // namespace spinhole
