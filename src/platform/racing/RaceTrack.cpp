#include "platform/racing/RaceTrack.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <variant>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Resources.h"
#include "platform/physics/PhysicsBody.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/track/TrackModel.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/Texture2D.h"
#include "platform/render/RenderState.h"
#include "platform/render/Shader.h"

namespace chicane {

CHICANE_COMPONENT(RaceTrack) {
    c.Field("trackFile", &RaceTrack::trackFile)
        .Field("gridPositions", &RaceTrack::gridPositions)
        .Field("startMarker", &RaceTrack::startMarker)
        .Field("drawScenery", &RaceTrack::drawScenery);
}

namespace {
std::filesystem::path& TrackDir() {
    static std::filesystem::path dir = std::filesystem::path(CHICANE_ASSET_DIR) / "tracks";
    return dir;
}

// Track files are named by content: only plain names, never paths.
bool PlainName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

// The circuit BuildAhead builds, and the file it is of.
struct Ahead {
    std::mutex mutex;
    std::filesystem::path file;
    std::future<std::variant<TrackModel, ContentError>> model;
};

Ahead& TheAhead() {
    static Ahead a;
    return a;
}

// The file's circuit: the one built ahead when it is of this file (waiting for it), else built here.
std::variant<TrackModel, ContentError> LoadModel(const std::filesystem::path& file) {
    Ahead& a = TheAhead();
    std::unique_lock lock(a.mutex);
    if (a.model.valid()) {
        auto model = std::move(a.model);
        const bool same = a.file == file;
        a.file.clear();
        lock.unlock();
        if (same) return model.get();
    }
    return TrackModel::Load(file.string());
}

// Fences, tyre walls (drawn in the fence material), gravel traps and crowds: what the plainer quality
// levels leave out. The gravel lies over the run-off's grass, so the circuit stays whole without it.
bool IsTracksideDetail(const std::string& kind) { return kind == "fence" || kind == "gravel" || kind == "crowd"; }

// Grain for a surface that has no texture of its own (rock, water, foliage): the shared grey grain mapped
// from above, `cells` per metre, brightening and darkening the colour by up to `strength`. Textured
// surfaces carry their grain in their texture, so each pixel still reads one texture.
void SetGrain(Material& m, float strength, float cells) {
    m.SetMainTexture(ProceduralTextures::Grain());
    m.SetFloat("_WorldUV", cells / 16.0f);
    m.SetVector("_MainTexLevels", {2.0f * strength, 1.0f - strength, 0, 0});
}

// Kinds drawn alike (one material, both casting shadows or neither) share a name here.
std::string LookOf(const std::string& kind) {
    if (kind == "barrier" || kind == "building" || kind == "stand") return "structure";
    if (kind == "line" || kind == "kerb") return "marking";
    return kind;
}

// The look of each kind of track geometry (the vertex colours carry the colour itself; the textures
// multiply it).
std::shared_ptr<Material> TrackMaterial(const std::string& kind) {
    auto m = std::make_shared<Material>(Shader::Find("lit"));
    m->name = kind;
    if (kind == "road") {
        m->SetMainTexture(ProceduralTextures::Asphalt());
        m->SetFloat("_Glossiness", 0.15f);
    } else if (kind == "grass" || kind == "ground") {
        // The terrain lies under everything and shows only where nothing else is: drawn after the rest of
        // the opaque track, it is not shaded under the road and run-off first.
        if (kind == "ground") m->renderQueueOverride = RenderState::kOpaque + 100;
        m->SetMainTexture(ProceduralTextures::Turf());
        m->SetFloat("_WorldUV", 1.0f / 23.0f);
        m->SetFloat("_Specular", 0.02f);
    } else if (kind == "gravel") {
        m->SetMainTexture(ProceduralTextures::Gravel());
        m->SetFloat("_WorldUV", 1.0f / 3.0f);
        m->SetFloat("_Specular", 0.02f);
    } else if (kind == "water") {
        m->SetFloat("_Glossiness", 0.8f);
        m->SetFloat("_Specular", 0.6f);
        m->SetFloat("_Reflect", 0.25f);
        SetGrain(*m, 0.12f, 0.5f);
    } else if (kind == "crowd") {
        m->SetMainTexture(ProceduralTextures::Crowd());
        m->SetFloat("_Specular", 0.0f);
    } else if (kind == "rock") {
        SetGrain(*m, 0.2f, 1.5f);
        m->SetFloat("_Specular", 0.05f);
    } else if (kind == "foliage") {
        SetGrain(*m, 0.25f, 12.0f);
        m->SetFloat("_Specular", 0.05f);
    } else if (LookOf(kind) == "structure" || kind == "fence") {
        m->SetFloat("_Specular", 0.1f);
    }
    return m;
}
}  // namespace

RaceTrack::~RaceTrack() = default;

RaceTrack* RaceTrack::Current() { return FindObjectOfType<RaceTrack>(); }

void RaceTrack::SetTrackDirectory(std::filesystem::path dir) { TrackDir() = std::move(dir); }
std::filesystem::path RaceTrack::TrackDirectory() { return TrackDir(); }

void RaceTrack::BuildAhead(const std::string& name) {
#ifdef __EMSCRIPTEN__
    // The web build has no threads of its own: the scene builds its circuit itself.
    (void)name;
    return;
#endif
    if (!PlainName(name)) return;
    std::filesystem::path file = TrackDir() / (name + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || !Resources::IsInside(file, TrackDir())) return;
    Ahead& a = TheAhead();
    std::lock_guard lock(a.mutex);
    if (a.model.valid()) return;  // one at a time
    a.file = file;
    a.model = std::async(std::launch::async, [file] { return TrackModel::Load(file.string()); });
}

void RaceTrack::Awake() {
    Build();
    // A new quality level may ask for more or less scenery: the drawn circuit is made again.
    QualitySettings::Changed().Add(this, "scenery", [this](int) {
        if (!model_ || !drawScenery || !circuit_.get()) return;
        const QualitySettings::Level& level = QualitySettings::Current();
        if (std::clamp(level.sceneryDensity, 0.0f, 1.0f) == density_ && level.tracksideDetail == detail_) return;
        Destroy(circuit_.get());
        circuit_ = nullptr;
        BuildMeshes();
    });
}

const TrackModel* RaceTrack::model() {
    if (!built_) Build();
    return model_.get();
}

void RaceTrack::Build() {
    if (built_) return;
    built_ = true;
    if (!PlainName(trackFile)) {
        Log::Error("RaceTrack on \"" + gameObject()->name + "\": trackFile \"" + trackFile +
                   "\" is not a plain track name (letters, digits, '_', '-'), e.g. \"Track_Harbour\"");
        return;
    }
    const std::filesystem::path file = TrackDir() / (trackFile + ".json");
    std::error_code ec;
    if (std::filesystem::exists(file, ec) && !Resources::IsInside(file, TrackDir())) {
        Log::Error("Track \"" + trackFile + "\" cannot be built: " + file.string() +
                   " is refused: it leads out of the track folder");
        return;
    }
    auto loaded = LoadModel(file);
    if (auto* err = std::get_if<ContentError>(&loaded)) {
        Log::Error("Track \"" + trackFile + "\" cannot be built: " + err->Message());
        return;
    }
    model_ = std::make_unique<TrackModel>(std::move(std::get<TrackModel>(loaded)));
    if (PhysicsSystem* physics = PhysicsSystem::Get()) bodies_ = model_->CreateBodies(physics->world());
    if (drawScenery) BuildMeshes();
    BuildPlacements();
}

void RaceTrack::BuildMeshes() {
    const MeshData& data = model_->Mesh();
    auto mesh = std::make_shared<Mesh>();
    mesh->name = model_->Name();
    std::vector<Color32> colors;
    colors.reserve(data.colors.size());
    for (const Color& c : data.colors) colors.push_back(Color32::FromColor(c));
    mesh->SetVertices(data.positions);
    mesh->SetNormals(data.normals);
    mesh->SetUVs(data.uvs);
    mesh->SetColors(std::move(colors));
    // Kinds that look the same share one submesh, so each cell draws them at once: every draw costs a
    // software renderer as much as thousands of pixels.
    std::vector<std::string> groups;  // the first kind of each submesh
    std::vector<std::vector<uint32_t>> groupIndices;
    // Optional scenery (trees, rocks) at the quality level's density.
    density_ = std::clamp(QualitySettings::Current().sceneryDensity, 0.0f, 1.0f);
    detail_ = QualitySettings::Current().tracksideDetail;
    for (size_t i = 0; i < data.subMeshes.size(); ++i) {
        const MeshData::SubMesh& sub = data.subMeshes[i];
        const std::string& kind = sub.material;
        const std::string look = LookOf(kind);
        auto at = std::find_if(groups.begin(), groups.end(), [&](const std::string& g) { return LookOf(g) == look; });
        if (at == groups.end()) {
            groups.push_back(kind);
            groupIndices.emplace_back();
            at = groups.end() - 1;
        }
        std::vector<uint32_t>& kept = groupIndices[size_t(at - groups.begin())];
        if (!detail_ && IsTracksideDetail(kind)) continue;
        if (sub.rank.empty() || density_ >= 1.0f) {
            kept.insert(kept.end(), sub.indices.begin(), sub.indices.end());
        } else {
            for (size_t t = 0; t + 2 < sub.indices.size(); t += 3)
                if (t / 3 >= sub.rank.size() || sub.rank[t / 3] < density_)
                    kept.insert(kept.end(), sub.indices.begin() + long(t), sub.indices.begin() + long(t) + 3);
        }
    }
    mesh->SetSubMeshCount(static_cast<int>(groups.size()));
    for (size_t i = 0; i < groups.size(); ++i) mesh->SetTriangles(std::move(groupIndices[i]), static_cast<int>(i));
    // The flat ground (road, lines, kerbs, grass) takes shadows but casts none worth drawing: leaving it out
    // of the shadow pass saves filling the whole shadow map with ground every frame. Each cell therefore
    // has two renderers over the same mesh, one for what stands up (casts) and one for the ground.
    std::vector<std::shared_ptr<Material>> standing, flat;
    for (const std::string& kind : groups) {
        // Fences, tyre walls and spectators are thin or flat against what stands behind them: their
        // shadows would cost a pass over many triangles for little to see.
        bool ground = kind == "road" || kind == "line" || kind == "kerb" || kind == "grass" || kind == "ground" ||
                      kind == "gravel" || kind == "water" || kind == "fence" || kind == "crowd";
        auto m = TrackMaterial(kind);
        m->name = LookOf(kind);
        standing.push_back(ground ? nullptr : m);
        flat.push_back(ground ? m : nullptr);
    }
    // The circuit is drawn in cells, so the renderer culls what the camera does not see (and what lies
    // beyond the quality level's draw distance) instead of processing the whole track every frame.
    SceneObject* circuit = CreateObject("Circuit", &transform());
    circuit_ = circuit;
    // The land around the circuit is big, plain and seen whole: it goes in much larger cells of its own,
    // so that it costs a few draws a frame rather than one in every cell the camera sees. The same mesh
    // is cut twice (first without the land, then with the land alone), so that no second copy of the
    // whole circuit is ever held.
    std::vector<std::vector<uint32_t>> landIndices(groups.size());
    bool hasLand = false;
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i] != "ground") continue;
        landIndices[i] = mesh->GetTriangles(static_cast<int>(i));
        hasLand = hasLand || !landIndices[i].empty();
        mesh->SetTriangles({}, static_cast<int>(i));
    }
    auto cells = mesh->SplitIntoCells(kCellSize);
    if (cells.empty()) cells.push_back(std::make_shared<Mesh>(*mesh));
    std::vector<std::shared_ptr<Mesh>> landCells;
    if (hasLand) {
        mesh->name = model_->Name() + " land";
        for (size_t i = 0; i < groups.size(); ++i)
            mesh->SetTriangles(std::move(landIndices[i]), static_cast<int>(i));
        landCells = mesh->SplitIntoCells(kLandCellSize);
    }
    mesh = nullptr;
    int l = 0;
    for (auto& cell : landCells) {
        auto* r = CreateObject("Land " + std::to_string(++l), &circuit->transform)->AddComponent<MeshRenderer>();
        r->sharedMaterials = flat;
        r->mesh = cell;
        r->castShadows = false;
    }
    int n = 0;
    for (auto& cell : cells) {
        SceneObject* piece = CreateObject("Cell " + std::to_string(++n), &circuit->transform);
        auto* renderer = piece->AddComponent<MeshRenderer>();
        renderer->sharedMaterials = standing;
        renderer->mesh = cell;
        auto* ground = CreateObject("Ground", &piece->transform)->AddComponent<MeshRenderer>();
        ground->sharedMaterials = flat;
        ground->mesh = cell;
        ground->castShadows = false;
    }
}

void RaceTrack::BuildPlacements() {
    SceneObject* grid = gridPositions.get();
    if (!grid) {
        grid = CreateObject("GridPositions");
        gridPositions = grid;
    }
    int slot = 0;
    for (const Pose& p : model_->GridPoints()) {
        SceneObject* g = CreateObject("Grid " + std::to_string(++slot), &grid->transform);
        g->transform.SetPositionAndRotation(p.position, p.rotation);
    }

    SceneObject* cams = CreateObject("Trackside Cameras", &transform());
    int n = 0;
    for (const TracksideCamera& c : model_->Cameras()) {
        SceneObject* cam = CreateObject("Camera " + std::to_string(++n), &cams->transform);
        Vector3 look = c.lookAt - c.position;
        cam->transform.SetPositionAndRotation(
            c.position, Quaternion::LookRotation(look.SqrLength() > 1e-6f ? look : Vector3::Forward()));
        cameras_.emplace_back(cam);
    }

    SceneObject* marker = startMarker.get();
    if (!marker) {
        marker = CreateObject("StartMarker");
        startMarker = marker;
    }
    marker->transform.SetPositionAndRotation(model_->StartMarker().position, model_->StartMarker().rotation);
}

void RaceTrack::OnDestroy() {
    QualitySettings::Changed().RemoveAllOf(this);
    bodies_.clear();  // out of the world before it may go
}

}  // namespace chicane
