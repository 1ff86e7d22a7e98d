#pragma once
// How scene and template files name render records, so components can have them as fields:
//   shader:   "lit"                        (a shader by name; a missing one logs and reads as none)
//   mesh:     "Primitives/Cube"            (Cube, Sphere, Cylinder, Plane, Quad)
//   material: {"shader": "lit", "color": [1, 0, 0], "mainTexture": "Textures/Asphalt",
//              "floats": {"_Glossiness": 0.8}, "colors": {"_EmissionColor": [0, 0, 0]},
//              "vectors": {...}, "textures": {...}, "keywords": ["X"], "renderQueue": 3000, "name": "Paint"}
//              or a string: the store path of a ".mat" file holding such an object (shared by every user)
// Meshes and materials made at run time are written as "runtime:..." keys that only this run can read
// back: copying a live object (Instantiate) then shares them with the original.
#include <memory>

#include "platform/engine/Registry.h"

namespace chicane {

class Material;
class Mesh;
class Shader;

template <>
struct FieldCodec<std::shared_ptr<Shader>> {
    static bool Read(const Json& j, std::shared_ptr<Shader>& v, ReadContext& ctx);
    static Json Write(const std::shared_ptr<Shader>& v);
};

template <>
struct FieldCodec<std::shared_ptr<Material>> {
    static bool Read(const Json& j, std::shared_ptr<Material>& v, ReadContext& ctx);
    static Json Write(const std::shared_ptr<Material>& v);
};

template <>
struct FieldCodec<std::shared_ptr<Mesh>> {
    static bool Read(const Json& j, std::shared_ptr<Mesh>& v, ReadContext& ctx);
    static Json Write(const std::shared_ptr<Mesh>& v);
};

}  // namespace chicane
