#include "platform/engine/JsonText.h"

#include <cmath>
#include <cstdlib>

namespace chicane {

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
            if (!std::isfinite(v)) return i;
            if (end > text.c_str() + i) i = static_cast<size_t>(end - text.c_str()) - 1;
        }
    }
    return 0;
}

}  // namespace chicane
