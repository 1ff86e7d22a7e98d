#pragma once
// Where a fault in a JSON text lies, so that a message can name the line and column a person editing the
// file goes to. The JSON parser tells the byte of a syntax fault, but reports a number too large for a
// double (1e999) with no place at all, and as another kind of error: that place is looked for here.
#include <cstddef>
#include <string>
#include <string_view>

namespace chicane {

// "line L, column C" (both from 1) of a byte offset (from 0) into the text.
std::string JsonLineColumn(const std::string& text, size_t byte);

// The text with every byte that is not part of valid UTF-8 replaced by U+FFFD: names from stored settings
// or content may hold any bytes, and JSON (and the screen) take only UTF-8.
std::string ValidUtf8(std::string_view text);

// Byte offset of the first number literal outside strings whose value is too large for a double, or 0.
size_t JsonFirstOverflow(const std::string& text);

}  // namespace chicane
