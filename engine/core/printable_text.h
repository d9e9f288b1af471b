#pragma once
// Texts that come from files (a replay's version, a script's word, a table's cell) made fit
// for one log line or message: shortened first, then every byte that is not printable shown
// as an escape, so a file can neither flood the log nor break its lines or its encoding.

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// At most `maxBytes` of `text` (never cutting a character in two), with each control byte,
// DEL and byte outside a well-formed UTF-8 character written as "\xNN" and a backslash as
// "\\"; a longer text ends with "... (N bytes)". Chinese and other UTF-8 text stays as it is.
std::string PrintableText(std::string_view text, size_t maxBytes = 64);

}  // namespace eng
