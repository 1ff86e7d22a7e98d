#pragma once
// A shader plus the values of its properties: named colours, floats, vectors and textures (the names are
// the shader's uniform names, such as "_Color", "_MainTex" or an effect's parameters), and the keywords
// enabled on this material. A property that is not set here takes the global value of that name, then the
// shader's default, then zero.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/render/ShaderGlobals.h"
#include "platform/render/RenderFields.h"  // lets components have this type as a scene field

namespace chicane {

class Shader;
class Texture;

class Material {
public:
    // A material drawing with `shader` (nullptr draws with the error shader).
    explicit Material(std::shared_ptr<Shader> shader);
    // A copy with the same shader, properties and keywords (a renderer's own instance).
    Material(const Material& other);
    Material& operator=(const Material& other);
    ~Material();

    std::string name;

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> shader);

    void SetFloat(std::string_view property, float value);
    void SetColor(std::string_view property, Color value);
    void SetVector(std::string_view property, Vector4 value);
    // The material shares the texture (it stays alive while the material refers to it).
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);
    // Stored value, else the shader's default, else zero (textures: nullptr).
    float GetFloat(std::string_view property) const;
    Color GetColor(std::string_view property) const;
    Vector4 GetVector(std::string_view property) const;
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    // True if set on this material or known to its shader.
    bool HasProperty(std::string_view property) const;

    // "_Color" and "_MainTex", the properties most shaders have.
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color value) { SetColor("_Color", value); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<int>& keywordIds() const { return keywords_; }

    // Draw queue: the shader's unless set here (>= 0).
    int renderQueue() const;
    int renderQueueOverride = -1;

    // --- by property id (the draw path, and code that sets values every frame) ---
    struct Property {
        int id;
        ShaderGlobals::Kind kind;
        Vector4 value;
        std::shared_ptr<Texture> texture;
    };
    void SetVector(int id, Vector4 value);
    void SetFloat(int id, float value);
    void SetTexture(int id, std::shared_ptr<Texture> texture);
    const Property* Find(int id) const;
    const std::vector<Property>& properties() const { return props_; }
    // A number no other material ever had, and a counter bumped by every change.
    uint64_t serial() const { return serial_; }
    uint64_t version() const { return version_; }

private:
    Property& Slot(int id, ShaderGlobals::Kind kind);

    std::shared_ptr<Shader> shader_;
    std::vector<Property> props_;
    std::vector<int> keywords_;
    uint64_t serial_ = 0;
    uint64_t version_ = 1;
};

}  // namespace chicane
