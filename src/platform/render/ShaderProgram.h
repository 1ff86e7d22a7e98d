#pragma once
// One compiled and linked variant of a Shader, with its uniforms looked up once. Internal to the
// renderer; every call assumes RenderDevice::IsAvailable().
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace chicane {

class Material;
class Shader;
class Texture;

class ShaderProgram {
public:
    // Compiles and links; nullptr with `log` holding the compiler's words on failure.
    static std::unique_ptr<ShaderProgram> Build(const std::string& vertexSource, const std::string& fragmentSource,
                                                std::string& log);
    ~ShaderProgram();
    unsigned id() const { return id_; }

    // The steps of Build any context can run: compiles and links with the vertex layout's attribute
    // names bound (0 with `log` filled on failure), and gives the program's samplers texture units 0, 1,
    // ... in the order GL lists them (the program must be current); returns how many.
    static unsigned CompileAndLink(const std::string& vertexSource, const std::string& fragmentSource,
                                   std::string& log);
    static int AssignSamplerUnits(unsigned program);
    // The sources it was built from, and how many texture units its samplers use (0 .. count - 1).
    const std::shared_ptr<const std::string>& vertexSource() const { return vertexSource_; }
    const std::shared_ptr<const std::string>& fragmentSource() const { return fragmentSource_; }
    int samplerCount() const { return samplers_; }
    // RenderDevice::Generation() of the context it was built in.
    uint64_t generation() const { return generation_; }

    // Makes the program current and sets every property uniform: the material's value, else the global
    // one, else the shader's default, else zero. `mainTexture`, when given, is bound as "_MainTex".
    void Apply(const Shader& shader, const Material* material, Texture* mainTexture);
    // Per-draw transform (object to world, and the inverse transpose for normals).
    void SetTransform(const Matrix4& model, const Matrix4& normalMatrix);
    bool usesTransform() const { return locModel_ >= 0; }

    // Depth texture that shadow samplers read (0: the neutral "fully lit" one).
    static void SetShadowMap(unsigned texture);

private:
    struct Uniform {
        int prop;
        int location;
        unsigned type;
        int unit;     // samplers: texture unit
        int texelOf;  // "<tex>_TexelSize": property id of the texture, else -1
        int rowOf = -1;  // "<tex>_Row[n]": property id of the texture whose bottom row it holds, else -1
        int count = 1;   // array size
        // What the row uniform holds now, so that it is sent again only when the texture changes.
        bool rowSent = false;
        const Texture* rowTexture = nullptr;
        uint64_t rowVersion = 0;
    };
    std::vector<Uniform> uniforms_;
    unsigned id_ = 0;
    uint64_t generation_ = 0;
    std::shared_ptr<const std::string> vertexSource_, fragmentSource_;
    int samplers_ = 0;
    int locModel_ = -1, locNormal_ = -1;
    uint64_t lastMaterial_ = 0, lastMaterialVersion_ = 0, lastGlobals_ = 0;
    const Shader* lastShader_ = nullptr;
};

}  // namespace chicane
