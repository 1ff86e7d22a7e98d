/*
 * Stores a material's own values and enabled keywords as small lists searched by the integer ids
 * from Shader::PropertyToID. Calls that take a name resolve it to an id first, so code that runs
 * every frame can hold on to the id instead. Changes to shader, properties or keywords raise
 * version_, while serial_ identifies the object, so the pair tells a caller whether what it
 * remembered about a material still holds.
 */
#include "platform/render/Material.h"

#include <algorithm>

#include "platform/render/RenderState.h"
#include "platform/render/Shader.h"

namespace chicane {

namespace {
uint64_t NextSerial() {
    static uint64_t next = 0;
    return ++next;
}
}  // namespace

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)), serial_(NextSerial()) {
    if (shader_) name = shader_->name();
}

// The copy is a separate object with its own serial, and its version starts again at 1. Textures
// and shader are shared, not duplicated.
Material::Material(const Material& o)
    : name(o.name),
      renderQueueOverride(o.renderQueueOverride),
      shader_(o.shader_),
      props_(o.props_),
      keywords_(o.keywords_),
      serial_(NextSerial()) {}

// Keeps this object's serial, since it is still the same material, and raises the version to mark
// the new contents.
Material& Material::operator=(const Material& o) {
    if (this == &o) return *this;
    name = o.name;
    renderQueueOverride = o.renderQueueOverride;
    shader_ = o.shader_;
    props_ = o.props_;
    keywords_ = o.keywords_;
    ++version_;
    return *this;
}

Material::~Material() = default;

void Material::SetShader(std::shared_ptr<Shader> shader) {
    shader_ = std::move(shader);
    ++version_;
}

// Finds or adds the entry for `id` and raises the version on behalf of the setters, even when the
// value ends up the same. The reference points into props_, so it must be used before another
// property is added.
Material::Property& Material::Slot(int id, ShaderGlobals::Kind kind) {
    ++version_;
    for (auto& p : props_)
        if (p.id == id) {
            p.kind = kind;
            return p;
        }
    props_.push_back({id, kind, {}, nullptr});
    return props_.back();
}

const Material::Property* Material::Find(int id) const {
    for (auto& p : props_)
        if (p.id == id) return &p;
    return nullptr;
}

void Material::SetVector(int id, Vector4 value) {
    Property& p = Slot(id, ShaderGlobals::Kind::Vector);
    p.value = value;
    // Releases a texture stored earlier under this id, so GetTexture returns null once the
    // property is a number.
    p.texture.reset();
}

void Material::SetFloat(int id, float value) {
    Property& p = Slot(id, ShaderGlobals::Kind::Float);
    p.value = {value, 0, 0, 0};
    p.texture.reset();
}

void Material::SetTexture(int id, std::shared_ptr<Texture> texture) {
    Property& p = Slot(id, ShaderGlobals::Kind::Texture);
    p.texture = std::move(texture);
}

void Material::SetFloat(std::string_view n, float v) { SetFloat(Shader::PropertyToID(n), v); }
void Material::SetVector(std::string_view n, Vector4 v) { SetVector(Shader::PropertyToID(n), v); }
void Material::SetColor(std::string_view n, Color c) { SetVector(Shader::PropertyToID(n), {c.r, c.g, c.b, c.a}); }
void Material::SetTexture(std::string_view n, std::shared_ptr<Texture> t) {
    SetTexture(Shader::PropertyToID(n), std::move(t));
}

Vector4 Material::GetVector(std::string_view n) const {
    int id = Shader::PropertyToID(n);
    // An entry holding a texture has no meaningful vector, so it falls through to the shader's
    // default.
    if (const Property* p = Find(id); p && p->kind != ShaderGlobals::Kind::Texture) return p->value;
    Vector4 d;
    if (shader_ && shader_->GetDefault(id, d)) return d;
    return {};
}

float Material::GetFloat(std::string_view n) const { return GetVector(n).x; }

Color Material::GetColor(std::string_view n) const {
    Vector4 v = GetVector(n);
    return {v.x, v.y, v.z, v.w};
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view n) const {
    const Property* p = Find(Shader::PropertyToID(n));
    return p ? p->texture : nullptr;
}

bool Material::HasProperty(std::string_view n) const {
    if (Find(Shader::PropertyToID(n))) return true;
    return shader_ && shader_->HasProperty(n);
}

void Material::EnableKeyword(std::string_view k) {
    int id = Shader::PropertyToID(k);
    if (std::find(keywords_.begin(), keywords_.end(), id) == keywords_.end()) {
        keywords_.push_back(id);
        ++version_;
    }
}

void Material::DisableKeyword(std::string_view k) {
    int id = Shader::PropertyToID(k);
    if (std::erase(keywords_, id)) ++version_;
}

bool Material::IsKeywordEnabled(std::string_view k) const {
    int id = Shader::PropertyToID(k);
    return std::find(keywords_.begin(), keywords_.end(), id) != keywords_.end();
}

int Material::renderQueue() const {
    if (renderQueueOverride >= 0) return renderQueueOverride;
    return shader_ ? shader_->renderState().queue : RenderState::kOpaque;
}

}  // namespace chicane
