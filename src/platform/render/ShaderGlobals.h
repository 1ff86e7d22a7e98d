#pragma once
// The class-wide shader state behind Shader's static API: property-name ids, enabled keywords and
// global property values. Internal to the renderer.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"

namespace chicane {

class Texture;

class ShaderGlobals {
public:
    enum class Kind : uint8_t { None, Float, Vector, Matrix, Texture };
    struct Value {
        Kind kind = Kind::None;
        Vector4 vector;
        Matrix4 matrix;
        std::shared_ptr<chicane::Texture> texture;
    };

    static int Id(std::string_view name);
    static const std::string& Name(int id);

    static void SetKeyword(int id, bool on);
    static bool Keyword(int id);

    static void Set(int id, const Value& v);
    // nullptr when nothing global is set under that id.
    static const Value* Get(int id);
    // Bumped on every change of a global value, so programs can skip re-sending unchanged uniforms.
    static uint64_t Version();
    static void Reset();
};

}  // namespace chicane
