/*
 * Converts between text and floating point by one of two routes picked at compile time:
 * std::from_chars and std::to_chars where the feature macro reports them, otherwise strtod, strtof
 * and snprintf. Both parsing routes accept a text only when the number uses up all of it, and
 * write the result only on success. The C library route is compiled in either case, and
 * ShortestFloatText also falls back on it if std::to_chars reports an error.
 */
#include "engine/core/float_chars.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

// libstdc++ announces the floating point forms with __cpp_lib_to_chars.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define ENG_STD_FLOAT_CHARS 1
#else
#define ENG_STD_FLOAT_CHARS 0
#endif

namespace eng {
namespace detail {
namespace {

template <class T>
T ParseOne(const char* begin, char** end);
template <>
double ParseOne<double>(const char* begin, char** end) {
    return std::strtod(begin, end);
}
// Calling strtof instead of narrowing a strtod result rounds only once and applies float's own
// range: "1e39" overflows here although it fits a double.
template <>
float ParseOne<float>(const char* begin, char** end) {
    return std::strtof(begin, end);
}

template <class T>
bool ParseByStrtod(std::string_view text, T& out) {
    if (text.empty()) return false;
    // strtod also takes what from_chars refuses: leading spaces, '+' and hex numbers.
    const char first = text.front();
    if (first == ' ' || first == '\t' || first == '\n' || first == '\r' || first == '\f' ||
        first == '\v' || first == '+')
        return false;
    if (text.find_first_of("xX") != std::string_view::npos) return false;
    // strtod reads up to a terminating zero, which a string_view need not have.
    const std::string copy(text);
    char* end = nullptr;
    // strtod sets errno on a range error but doesn't clear it on success, so a stale ERANGE could
    // reject a good value.
    errno = 0;
    const T value = ParseOne<T>(copy.c_str(), &end);
    // "1.5a" stops at the 'a' and fails here, as does a text with a zero character inside.
    if (end != copy.c_str() + copy.size()) return false;
    // ERANGE also marks a subnormal result, which from_chars gives as it is; only an
    // overflow or an underflow to zero is out of range.
    if (errno == ERANGE && (value == 0 || std::isinf(value))) return false;
    out = value;
    return true;
}

}  // namespace

bool ParseFloatingTextByStrtod(std::string_view text, double& out) {
    return ParseByStrtod(text, out);
}
bool ParseFloatingTextByStrtod(std::string_view text, float& out) {
    return ParseByStrtod(text, out);
}

std::string ShortestFloatTextByPrintf(float value) {
    char buffer[48];
    // Nine significant digits tell any two floats apart, so a finite value matches by the last
    // pass. 16777216 fails at precision 7, where "1.677722e+07" reads back as 16777220, and stops
    // at 8. NaN equals nothing, so it runs through all nine passes and keeps the last text.
    for (int precision = 1; precision <= 9; ++precision) {
        std::snprintf(buffer, sizeof(buffer), "%.*g", precision, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    return buffer;
}

}  // namespace detail

#if ENG_STD_FLOAT_CHARS
namespace {
template <class T>
bool ParseByStd(std::string_view text, T& out) {
    if (text.empty()) return false;
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return false;
    out = value;
    return true;
}
}  // namespace

bool ParseFloatingText(std::string_view text, double& out) {
    return ParseByStd(text, out);
}
bool ParseFloatingText(std::string_view text, float& out) {
    return ParseByStd(text, out);
}
std::string ShortestFloatText(float value) {
    char buffer[48];
    auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    // std::to_chars writes no terminating zero, so the string is built from the range up to `ptr`.
    return ec == std::errc() ? std::string(buffer, ptr) : detail::ShortestFloatTextByPrintf(value);
}
#else
bool ParseFloatingText(std::string_view text, double& out) {
    return detail::ParseFloatingTextByStrtod(text, out);
}
bool ParseFloatingText(std::string_view text, float& out) {
    return detail::ParseFloatingTextByStrtod(text, out);
}
std::string ShortestFloatText(float value) {
    return detail::ShortestFloatTextByPrintf(value);
}
#endif

}  // namespace eng
