#pragma once
// std::bit_cast for the browser toolchain, whose standard library does not have it yet.

#include <type_traits>

namespace eng {

template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To BitCast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}

}  // namespace eng
