#pragma once
// A GPU program by name, read from <shader dir>/<name>.vert and <name>.frag (a shader that ships only a
// .frag gets fullscreen.vert, the full-screen rectangle that passes `v_uv`; full-screen draws are six
// vertices). The sources are GLSL that also
// compiles as GLSL ES 3.00: no #version line (it is prepended at load), `in`/`out`, `texture()`.
//
// Lines the loader understands (each is blanked before compiling, so line numbers stay right):
//   #include "common.glsl"            text of another file of the shader directory
//   #pragma keywords A B ...          keywords this shader reacts to; each enabled one (on the material
//                                     or globally) becomes `#define A 1`, one program per combination
//   #pragma property _Color 1 1 1 1   default value of a property nothing sets
//   #pragma blend off|alpha|add    #pragma cull back|front|off    #pragma zwrite on|off
//   #pragma ztest on|off           #pragma queue opaque|transparent|<number>
//
// A shader that fails to compile logs its file and the compiler's message and draws with the error shader
// (magenta); nothing crashes. Also here: the class-wide shader keywords and global properties, and the
// numeric ids of property names.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/RenderState.h"
#include "platform/render/RenderFields.h"  // lets components have this type as a scene field

namespace chicane {

class ShaderProgram;
class Texture;

class Shader {
public:
    // The shader of that name, loaded once and then shared. nullptr (and a log line naming the file)
    // when its files are missing or the name is not a plain relative name.
    static std::shared_ptr<Shader> Find(std::string_view name);
    // A shader from source text (tests, generated shaders); not cached by name.
    static std::shared_ptr<Shader> FromSource(std::string name, std::string vertexSource,
                                              std::string fragmentSource);
    // The magenta shader failing shaders draw with.
    static std::shared_ptr<Shader> Error();

    // Where Find looks; defaults to the game's assets/shaders. Changing it empties the cache.
    static void SetDirectory(std::string dir);
    static const std::string& Directory();
    static void ClearCache();

    const std::string& name() const { return name_; }
    // False when a compiled variant failed (with a device) or the sources could not be read. Variants are
    // compiled when first drawn; asked before any is, this compiles the one without keywords to tell.
    bool isSupported() const;
    // The sources were read and parsed (nothing compiled): what a CPU kernel drawing the shader's
    // effect needs of it.
    bool isLoaded() const { return loaded_; }
    const RenderState& renderState() const { return state_; }
    // Keywords declared by `#pragma keywords`, in declaration order.
    const std::vector<std::string>& keywords() const { return keywordNames_; }
    // True if the shader declares a uniform of that name or a default for it.
    bool HasProperty(std::string_view property) const;
    // The `#pragma property` default of a property, or false when there is none.
    bool GetDefault(int propertyId, Vector4& out) const;

    // --- class-wide keywords and global properties (seen by every shader) ---
    static void EnableKeyword(std::string_view keyword);
    static void DisableKeyword(std::string_view keyword);
    static bool IsKeywordEnabled(std::string_view keyword);
    static void SetGlobalFloat(std::string_view name, float value);
    static void SetGlobalVector(std::string_view name, Vector4 value);
    static void SetGlobalColor(std::string_view name, Color value);
    static void SetGlobalMatrix(std::string_view name, const Matrix4& value);
    static void SetGlobalTexture(std::string_view name, std::shared_ptr<Texture> texture);
    static float GetGlobalFloat(std::string_view name);
    static Vector4 GetGlobalVector(std::string_view name);
    // Same by property id (the draw path sets its per-camera values this way, without text).
    static void SetGlobalVector(int id, Vector4 value);
    static void SetGlobalMatrix(int id, const Matrix4& value);
    // Turns every class-wide keyword off and forgets every global property (tests).
    static void ResetGlobals();

    // Numeric id of a property or keyword name, stable for the run.
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);

    // --- draw path ---
    // The program for the keywords enabled globally or in `localKeywords` (property ids); compiled on
    // first use. Falls back to the error shader's program; nullptr only without a device.
    ShaderProgram* Program(const std::vector<int>& localKeywords);
    ~Shader();

private:
    Shader() = default;
    bool Parse(const std::string& vertexText, const std::string& fragmentText, const std::string& source);
    std::string Variant(const std::string& body, uint32_t mask) const;
    // The program of that vertex and fragment text: shared by every shader whose text is the same once
    // comments and line markers are left out (a shader that only includes another's files is that
    // shader), so a renderer that compiles per program and draw state compiles it once.
    static std::shared_ptr<ShaderProgram> SharedProgram(const std::string& vertex, const std::string& fragment,
                                                        std::string& log);
    static ShaderProgram* ErrorProgram();

    std::string name_;
    std::string sourceLabel_;  // file names for messages
    std::string vertexBody_, fragmentBody_;
    std::vector<std::string> keywordNames_;
    std::vector<int> keywordIds_;
    std::vector<int> uniformIds_;
    struct Default {
        int id;
        Vector4 value;
    };
    std::vector<Default> defaults_;
    RenderState state_;
    bool loaded_ = false;
    bool failed_ = false;
    bool isError_ = false;
    struct Compiled {
        uint32_t mask;
        std::shared_ptr<ShaderProgram> program;  // null when the variant failed
    };
    std::vector<Compiled> programs_;
    uint64_t generation_ = 0;
};

}  // namespace chicane
