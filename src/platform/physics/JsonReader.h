#pragma once
// Checked reads of fields from a JSON document, shared by the content loaders of this layer.
// Each read leaves the field's default in place when it is absent and records the first error
// (file, JSON pointer, reason) when it is present but wrong; later reads then do nothing.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/physics/ContentError.h"

namespace chicane {

class JsonReader {
public:
    explicit JsonReader(std::string file) : file_(std::move(file)) {}

    // Parses `text`; a syntax error names its line and column.
    std::optional<nlohmann::json> Parse(const std::string& text);

    // `place` is the JSON pointer of `parent`; `key` the field to read.
    void Float(const nlohmann::json& parent, const std::string& place, const char* key, float& out,
               float min = -1e30f, float max = 1e30f, bool minExclusive = false);
    void Int(const nlohmann::json& parent, const std::string& place, const char* key, int& out, int min,
             int max);
    void Bool(const nlohmann::json& parent, const std::string& place, const char* key, bool& out);
    void String(const nlohmann::json& parent, const std::string& place, const char* key, std::string& out);
    void Vec3(const nlohmann::json& parent, const std::string& place, const char* key, Vector3& out);
    // Reads a value that is itself a [x, y, z] array.
    bool Vec3Value(const nlohmann::json& v, const std::string& place, Vector3& out);
    bool FloatValue(const nlohmann::json& v, const std::string& place, float& out, float min = -1e30f,
                    float max = 1e30f, bool minExclusive = false);

    void Fail(const std::string& place, const std::string& reason);
    bool Ok() const { return !error_.has_value(); }
    const std::optional<ContentError>& Error() const { return error_; }
    const std::string& File() const { return file_; }

private:
    std::string file_;
    std::optional<ContentError> error_;
};

// Reads a whole file; on failure returns none and fills `error` with the reason.
std::optional<std::string> ReadTextFile(const std::string& path, ContentError* error);

}  // namespace chicane
