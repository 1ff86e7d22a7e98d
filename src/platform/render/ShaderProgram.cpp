/*
 * Turns a vertex and a fragment source into a linked GL program and feeds it its uniforms when
 * drawing. Build compiles, links and sorts the active uniforms into kinds once; Apply then walks
 * that list, binding textures on every call but skipping plain values that the program already
 * holds. SetTransform writes to whichever program is current, so it has to follow Apply. The
 * shadow texture is one value shared by all programs.
 */
#include "platform/render/GLApi.h"

#include "platform/render/ShaderProgram.h"

#include "platform/render/GLState.h"
#include "platform/render/Material.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/render/Texture.h"
#include "platform/render/Texture2D.h"

namespace chicane {

namespace {

// A GL texture name that is only read here, never deleted. Apply looks at it on every call, so a
// new value takes effect at the next Apply.
unsigned gShadowMap = 0;

// Returns a shader the caller must delete, or 0 after deleting it and appending the driver's
// message to log.
GLuint Compile(GLenum stage, const std::string& src, std::string& log) {
    GLuint s = glCreateShader(stage);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // The reported length counts the closing null and is 0 when there is no message, so the
        // buffer gets at least one byte; the loop below trims the null and trailing newlines.
        std::string msg(size_t(std::max(len, 1)), '\0');
        glGetShaderInfoLog(s, len, nullptr, msg.data());
        while (!msg.empty() && (msg.back() == '\0' || msg.back() == '\n')) msg.pop_back();
        log += (stage == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") + msg;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Build and AssignSamplerUnits both number samplers by this test, which keeps their units equal
// for the same program.
bool IsSampler(GLenum t) { return t == GL_SAMPLER_2D || t == GL_SAMPLER_2D_SHADOW; }

}  // namespace

void ShaderProgram::SetShadowMap(unsigned texture) { gShadowMap = texture; }

unsigned ShaderProgram::CompileAndLink(const std::string& vs, const std::string& fs, std::string& log) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, log);
    // The fragment stage is tried only once the vertex stage has compiled, so on failure v is the
    // only shader that can be left to delete.
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, log) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    // Attribute locations take effect at link time, so they must be bound before glLinkProgram.
    // Fixed slots 0 to 3 let one vertex layout serve every program.
    glBindAttribLocation(p, 0, "a_Position");
    glBindAttribLocation(p, 1, "a_Normal");
    glBindAttribLocation(p, 2, "a_UV");
    glBindAttribLocation(p, 3, "a_Color");
    glLinkProgram(p);
    // The shaders are still attached, so GL only marks them here and frees them together with the
    // program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::string msg(size_t(std::max(len, 1)), '\0');
        glGetProgramInfoLog(p, len, nullptr, msg.data());
        while (!msg.empty() && (msg.back() == '\0' || msg.back() == '\n')) msg.pop_back();
        log += "link: " + msg;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

namespace {

// Calls f(name, location, type, size) for each active uniform with a location, in GL's order; an array
// by its name without "[0]".
template <class F>
void ForEachUniform(GLuint p, F&& f) {
    GLint count = 0;
    glGetProgramiv(p, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char nameBuf[128];
        GLsizei len = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(p, GLuint(i), sizeof nameBuf, &len, &size, &type, nameBuf);
        std::string name(nameBuf, size_t(len));
        // "_Ramp_Row[0]" becomes "_Ramp_Row", which lets Build match name endings; the bare name
        // still locates element 0, and size keeps the array length.
        if (auto b = name.find('['); b != std::string::npos) name.resize(b);  // arrays: first element only
        GLint loc = glGetUniformLocation(p, name.c_str());
        if (loc >= 0) f(name, loc, type, size);  // not: block members and the like
    }
}

}  // namespace

int ShaderProgram::AssignSamplerUnits(unsigned p) {
    int unit = 0;
    ForEachUniform(p, [&](const std::string&, GLint loc, GLenum type, GLint) {
        if (IsSampler(type)) glUniform1i(loc, unit++);
    });
    return unit;
}

std::unique_ptr<ShaderProgram> ShaderProgram::Build(const std::string& vs, const std::string& fs,
                                                    std::string& log) {
    GLuint p = CompileAndLink(vs, fs, log);
    if (!p) return nullptr;

    auto prog = std::unique_ptr<ShaderProgram>(new ShaderProgram);
    prog->id_ = p;
    prog->generation_ = RenderDevice::Generation();
    // Shared ownership lets a queued warm-up replay keep the sources after this program is gone.
    prog->vertexSource_ = std::make_shared<const std::string>(vs);
    prog->fragmentSource_ = std::make_shared<const std::string>(fs);
    // The glUniform1i calls below write to the current program.
    GLState::UseProgram(p);
    int unit = 0;
    ForEachUniform(p, [&](const std::string& name, GLint loc, GLenum type, GLint size) {
        // The two per-draw matrices stay out of uniforms_ and are sent by SetTransform; a shader
        // without them leaves the locations at -1.
        if (name == "u_Model") {
            prog->locModel_ = loc;
            return;
        }
        if (name == "u_NormalMatrix") {
            prog->locNormal_ = loc;
            return;
        }
        Uniform u{ShaderGlobals::Id(name), loc, type, -1, -1};
        if (IsSampler(type)) {
            u.unit = unit++;
            glUniform1i(loc, u.unit);
        }
        constexpr std::string_view kTexel = "_TexelSize";
        // "_MainTex_TexelSize" has 18 characters; dropping the 10 of the ending leaves "_MainTex".
        // A name that is nothing but the ending does not match.
        if (name.size() > kTexel.size() && name.ends_with(kTexel))
            u.texelOf = ShaderGlobals::Id(std::string_view(name).substr(0, name.size() - kTexel.size()));
        constexpr std::string_view kRow = "_Row";
        if (type == GL_FLOAT_VEC4 && name.size() > kRow.size() && name.ends_with(kRow)) {
            u.rowOf = ShaderGlobals::Id(std::string_view(name).substr(0, name.size() - kRow.size()));
            u.count = std::max(1, int(size));
        }
        prog->uniforms_.push_back(u);
    });
    prog->samplers_ = unit;
    return prog;
}

ShaderProgram::~ShaderProgram() {
    // A program name means something only in the context that made it; in a later one the same
    // number could belong to another program.
    if (id_ && RenderDevice::IsAvailable() && generation_ == RenderDevice::Generation()) glDeleteProgram(id_);
}

void ShaderProgram::Apply(const Shader& shader, const Material* mat, Texture* mainTexture) {
    GLState::UseProgram(id_);
    static const int kMainTex = ShaderGlobals::Id("_MainTex");
    uint64_t serial = mat ? mat->serial() : 0, version = mat ? mat->version() : 0;
    // GL keeps uniform values in the program object, so they need resending only when one of these
    // keys differs. lastShader_ starts null, so the first Apply always sends them.
    bool valuesCurrent = lastShader_ == &shader && lastMaterial_ == serial && lastMaterialVersion_ == version &&
                         lastGlobals_ == ShaderGlobals::Version() && !mainTexture;
    lastShader_ = &shader;
    lastMaterial_ = serial;
    lastMaterialVersion_ = version;
    lastGlobals_ = ShaderGlobals::Version();

    // mainTexture wins over the material, then the global. Texel sizes and rows use this lookup
    // too, so they follow the override. A material property without a texture falls through to the
    // global.
    auto textureOf = [&](int prop) -> Texture* {
        if (mainTexture && prop == kMainTex) return mainTexture;
        if (mat)
            if (const Material::Property* p = mat->Find(prop); p && p->texture) return p->texture.get();
        if (const ShaderGlobals::Value* g = ShaderGlobals::Get(prop); g && g->texture) return g->texture.get();
        return nullptr;
    };

    for (Uniform& u : uniforms_) {
        if (u.unit >= 0) {
            // Units are shared by every program: bind on every apply.
            glActiveTexture(GL_TEXTURE0 + u.unit);
            if (u.type == GL_SAMPLER_2D_SHADOW) {
                glBindTexture(GL_TEXTURE_2D, gShadowMap ? gShadowMap : RenderDevice::NeutralShadowTexture());
                continue;
            }
            Texture* t = textureOf(u.prop);
            // Without a fallback the unit would keep whatever an earlier program bound there.
            if (!t || !t->BindForSampling())
                glBindTexture(GL_TEXTURE_2D, RenderDevice::WhiteTexture(QualitySettings::Current().pixelLighting));
            continue;
        }
        if (u.texelOf >= 0) {
            Texture* t = textureOf(u.texelOf);
            Vector4 ts = t ? t->TexelSize() : Vector4{1, 1, 1, 1};
            glUniform4f(u.location, ts.x, ts.y, ts.z, ts.w);
            continue;
        }
        if (u.rowOf >= 0) {
            // A texture's bottom row as uniform values: a lookup table a shader indexes without a texture
            // fetch per pixel (software renderers pay dearly for those). Texels past the row repeat the
            // last one; without a CPU image the row is white.
            auto* t = dynamic_cast<const Texture2D*>(textureOf(u.rowOf));
            uint64_t version = t ? t->appliedVersion() : 0;
            // rowSent tells "never sent" from "sent with no texture": both have a null rowTexture
            // and version 0.
            if (u.rowSent && u.rowTexture == t && u.rowVersion == version) continue;
            std::vector<float> row(size_t(u.count) * 4, 1.0f);
            if (t)
                for (int x = 0; x < u.count; ++x) {
                    // With a count of 8 and a width of 4, x from 4 to 7 reads texel 3 again.
                    Color c = t->GetPixel(std::min(x, t->width() - 1), 0);
                    float* o = &row[size_t(x) * 4];
                    o[0] = c.r, o[1] = c.g, o[2] = c.b, o[3] = c.a;
                }
            glUniform4fv(u.location, u.count, row.data());
            u.rowSent = true;
            u.rowTexture = t;
            u.rowVersion = version;
            continue;
        }
        if (valuesCurrent) continue;
        Vector4 v;
        const Matrix4* m = nullptr;
        const Material::Property* mp = mat ? mat->Find(u.prop) : nullptr;
        // A texture property has no number to give, so a plain uniform of that name goes on to the
        // global or the default.
        if (mp && mp->kind != ShaderGlobals::Kind::Texture) {
            v = mp->value;
        } else if (const ShaderGlobals::Value* g = ShaderGlobals::Get(u.prop)) {
            v = g->vector;
            if (g->kind == ShaderGlobals::Kind::Matrix) m = &g->matrix;
        } else {
            shader.GetDefault(u.prop, v);
        }
        switch (u.type) {
            case GL_FLOAT: glUniform1f(u.location, v.x); break;
            case GL_FLOAT_VEC2: glUniform2f(u.location, v.x, v.y); break;
            case GL_FLOAT_VEC3: glUniform3f(u.location, v.x, v.y, v.z); break;
            case GL_FLOAT_VEC4: glUniform4f(u.location, v.x, v.y, v.z, v.w); break;
            case GL_INT:
            // The cast drops the fraction: 2.9 is sent as 2, and 0.5 makes a bool false.
            case GL_BOOL: glUniform1i(u.location, int(v.x)); break;
            case GL_FLOAT_MAT4: {
                static const Matrix4 identity;
                // Only a global of matrix kind sets m; a value from the material or the default
                // leaves it null, and identity is sent.
                glUniformMatrix4fv(u.location, 1, GL_FALSE, (m ? *m : identity).m);
                break;
            }
            default: break;
        }
    }
    // The loop may end on any unit; later code that binds without choosing one then acts on unit
    // 0.
    glActiveTexture(GL_TEXTURE0);
}

void ShaderProgram::SetTransform(const Matrix4& model, const Matrix4& normalMatrix) {
    if (locModel_ >= 0) glUniformMatrix4fv(locModel_, 1, GL_FALSE, model.m);
    if (locNormal_ >= 0) glUniformMatrix4fv(locNormal_, 1, GL_FALSE, normalMatrix.m);
}

}  // namespace chicane
