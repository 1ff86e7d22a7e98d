#pragma once
// Where a fault in a JSON text lies, so that a message can name the line and column a person editing the
// file goes to. The JSON parser tells the byte of a syntax fault, but reports a number too large for a
// double (1e999) with no place at all, and as another kind of error: that place is looked for here.
#include <cstddef>
#include <string>

namespace chicane {

// "line L, column C" (both from 1) of a byte offset (from 0) into the text.
std::string JsonLineColumn(const std::string& text, size_t byte);

// Byte offset of the first number literal outside strings whose value is too large for a double, or 0.
size_t JsonFirstOverflow(const std::string& text);

}  // namespace chicane
