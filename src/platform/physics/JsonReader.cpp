/*
 * Reads JSON fields into the caller's variables and turns the first problem into a ContentError. A
 * loader parses the text, then calls one reader per field; each looks up its key, checks type and
 * range, and writes the output only once the value has passed. Because the readers do nothing
 * after an error, a loader can read a run of fields and check Ok() once at the end.
 */
#include "platform/physics/JsonReader.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/engine/JsonText.h"

namespace chicane {

namespace {
std::string Join(const std::string& place, const char* key) { return place + "/" + key; }

// Words the allowed range for an error message. An upper limit of 1e29 or more counts as none, so
// an exclusive minimum of 0 with the default maximum reads "above 0", while 0 to 5 reads "from 0
// to 5".
std::string Range(float min, float max, bool minExclusive) {
    std::ostringstream s;
    if (minExclusive) {
        s << "above " << min;
        if (max < 1e29f) s << " and at most " << max;
    } else if (max >= 1e29f) {
        s << "at least " << min;
    } else {
        s << "from " << min << " to " << max;
    }
    return s.str();
}
}  // namespace

// The parse_error handler has to come first, since that type derives from the general exception.
// Only parse_error carries a byte position; for the others the place is searched for in the text.
std::optional<nlohmann::json> JsonReader::Parse(const std::string& text) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        // The parser counts bytes from 1, so byte 5 is offset 4; a 0 stays at the start.
        size_t at = e.byte > 0 ? e.byte - 1 : 0;
        std::string what = e.what();
        // nlohmann prefixes "[json.exception.parse_error.101] parse error at line..": keep the tail.
        if (auto p = what.find(": "); p != std::string::npos) what = what.substr(p + 2);
        Fail(JsonLineColumn(text, at), "not valid JSON (" + what + ")");
        return std::nullopt;
    } catch (const nlohmann::json::exception& e) {
        // A number too large for a double ("1e999") is reported as out of range, not as syntax.
        std::string what = e.what();
        if (auto p = what.find("] "); p != std::string::npos) what = what.substr(p + 2);
        Fail(JsonLineColumn(text, JsonFirstOverflow(text)),
             std::string(e.id == 406 ? "number is not finite: " : "not valid JSON: ") + what);
        return std::nullopt;
    }
}

void JsonReader::Fail(const std::string& place, const std::string& reason) {
    // The first error wins. An empty place, the document root, becomes "/" so that the message
    // still names one.
    if (!error_) error_ = ContentError{file_, place.empty() ? "/" : place, reason};
}

bool JsonReader::FloatValue(const nlohmann::json& v, const std::string& place, float& out, float min,
                            float max, bool minExclusive) {
    if (!Ok()) return false;
    if (!v.is_number()) {
        Fail(place, "expected a number");
        return false;
    }
    // Read as a double so that a value such as 1e39, too large for a float, is refused before the
    // cast.
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 1e30) {
        Fail(place, "number is not finite");
        return false;
    }
    // The limits are tested on the float that will be stored. As a double, 0.1 lies just below
    // 0.1f and would fail a minimum of 0.1f; as a float it equals it and passes.
    float f = static_cast<float>(d);
    if (f < min || f > max || (minExclusive && f <= min)) {
        Fail(place, "value " + v.dump() + " out of range: must be " + Range(min, max, minExclusive));
        return false;
    }
    out = f;
    return true;
}

void JsonReader::Float(const nlohmann::json& parent, const std::string& place, const char* key, float& out,
                       float min, float max, bool minExclusive) {
    // A parent that is not an object counts as one without the field: no error, and the default
    // stays.
    if (!Ok() || !parent.is_object()) return;
    auto it = parent.find(key);
    if (it != parent.end()) FloatValue(*it, Join(place, key), out, min, max, minExclusive);
}

void JsonReader::Int(const nlohmann::json& parent, const std::string& place, const char* key, int& out,
                     int min, int max) {
    if (!Ok() || !parent.is_object()) return;
    auto it = parent.find(key);
    if (it == parent.end()) return;
    if (!it->is_number_integer()) return Fail(Join(place, key), "expected a whole number");
    // Kept wide until the range check is done, so 4294967297 is refused and cannot wrap to 1.
    long long v = it->get<long long>();
    if (v < min || v > max)
        return Fail(Join(place, key), "value " + std::to_string(v) + " out of range: must be from " +
                                          std::to_string(min) + " to " + std::to_string(max));
    out = static_cast<int>(v);
}

void JsonReader::Bool(const nlohmann::json& parent, const std::string& place, const char* key, bool& out) {
    if (!Ok() || !parent.is_object()) return;
    auto it = parent.find(key);
    if (it == parent.end()) return;
    if (!it->is_boolean()) return Fail(Join(place, key), "expected true or false");
    out = it->get<bool>();
}

void JsonReader::String(const nlohmann::json& parent, const std::string& place, const char* key,
                        std::string& out) {
    if (!Ok() || !parent.is_object()) return;
    auto it = parent.find(key);
    if (it == parent.end()) return;
    if (!it->is_string()) return Fail(Join(place, key), "expected a string");
    out = it->get<std::string>();
}

bool JsonReader::Vec3Value(const nlohmann::json& v, const std::string& place, Vector3& out) {
    if (!Ok()) return false;
    if (!v.is_array() || v.size() != 3) {
        Fail(place, "expected [x, y, z]");
        return false;
    }
    // Filled apart from the output, so [1, "a", 3] fails at index 1 and leaves the caller's vector
    // untouched.
    Vector3 r;
    for (int i = 0; i < 3; ++i)
        if (!FloatValue(v[i], place + "/" + std::to_string(i), r[i])) return false;
    out = r;
    return true;
}

void JsonReader::Vec3(const nlohmann::json& parent, const std::string& place, const char* key, Vector3& out) {
    if (!Ok() || !parent.is_object()) return;
    auto it = parent.find(key);
    if (it != parent.end()) Vec3Value(*it, Join(place, key), out);
}

std::optional<std::string> ReadTextFile(const std::string& path, ContentError* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = ContentError{path, "", "cannot open the file"};
        return std::nullopt;
    }
    std::ostringstream s;
    // An empty file gives an empty string, not none; only a failed open is an error here.
    s << in.rdbuf();
    return s.str();
}

}  // namespace chicane
