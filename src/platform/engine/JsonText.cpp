/*
 * Helpers for reporting faults in JSON text and for making arbitrary bytes fit to be stored in it.
 * Each is a single forward scan with no shared state, and positions are counted in bytes, not
 * characters.
 */
#include "platform/engine/JsonText.h"

#include <cmath>
#include <cstdlib>

namespace chicane {

// The lead byte fixes the sequence length, and n stays 0 for a byte that cannot lead. A sequence
// cut off by the end of the text fails as well: a final E2 82 becomes two U+FFFD, one per byte.
std::string ValidUtf8(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    size_t i = 0;
    while (i < t.size()) {
        const auto b = static_cast<unsigned char>(t[i]);
        // Length of the sequence and the range its second byte may take (no overlong forms, no
        // surrogates, nothing past U+10FFFF).
        size_t n = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b < 0x80) n = 1;
        else if (b >= 0xC2 && b <= 0xDF) n = 2;
        else if (b == 0xE0) n = 3, lo = 0xA0;
        else if (b >= 0xE1 && b <= 0xEC) n = 3;
        else if (b == 0xED) n = 3, hi = 0x9F;
        else if (b >= 0xEE && b <= 0xEF) n = 3;
        else if (b == 0xF0) n = 4, lo = 0x90;
        else if (b >= 0xF1 && b <= 0xF3) n = 4;
        else if (b == 0xF4) n = 4, hi = 0x8F;
        bool ok = n > 0 && i + n <= t.size();
        for (size_t k = 1; ok && k < n; ++k) {
            const auto c = static_cast<unsigned char>(t[i + k]);
            ok = k == 1 ? (c >= lo && c <= hi) : (c >= 0x80 && c <= 0xBF);
        }
        if (ok) {
            out.append(t.substr(i, n));
            i += n;
        } else {
            out += "\xEF\xBF\xBD";  // U+FFFD for the one byte; what follows is read afresh
            ++i;
        }
    }
    return out;
}

std::string JsonLineColumn(const std::string& text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

size_t JsonFirstOverflow(const std::string& text) {
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            char* end = nullptr;
            double v = std::strtod(text.c_str() + i, &end);
            // strtod returns infinity on overflow, while a number too small comes back finite and
            // passes.
            if (!std::isfinite(v)) return i;
            // Lands on the literal's last character, so the loop's own step moves past it and its
            // digits are not parsed again.
            if (end > text.c_str() + i) i = static_cast<size_t>(end - text.c_str()) - 1;
        }
    }
    return 0;
}

}  // namespace chicane
