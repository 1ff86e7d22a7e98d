/*
 * Decides who races in which car and puts the cars on the starting grid. Awake first turns the
 * race setup into a lineup (PlanGrid), then creates a car for each entry that has a car and a
 * place (PlaceGrid) and hands it to the race statistics and the race manager. The lineup outlives
 * the cars, so RestartRace can destroy them and place the same field again without planning anew.
 * Computer drivers come first in the lineup and the player last, an order that PlaceGrid relies
 * on.
 */
#include "platform/racing/GridPlacer.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Registry.h"
#include "platform/engine/Resources.h"
#include "platform/racing/CarDrivetrain.h"
#include "platform/racing/CarInputs.h"
#include "platform/racing/CarPathGroup.h"
#include "platform/racing/CarVisuals.h"
#include "platform/racing/DriverController.h"
#include "platform/racing/RaceManager.h"
#include "platform/racing/RaceSetup.h"
#include "platform/racing/RaceStats.h"
#include "platform/racing/RaceTrack.h"

namespace chicane {

CHICANE_COMPONENT(GridPlacer) {
    c.Field("gridPositionsObject", &GridPlacer::gridPositionsObject)
        .Field("driverNames", &GridPlacer::driverNames)
        .Field("minSkill", &GridPlacer::minSkill)
        .Field("maxSkill", &GridPlacer::maxSkill);
}

namespace {
constexpr const char* kCarsFolder = "Cars";

// Exact, case-sensitive match; the first hit wins, and null entries are passed over.
std::shared_ptr<Template> Named(const std::vector<std::shared_ptr<Template>>& list, const std::string& name) {
    for (auto& t : list)
        if (t && t->name() == name) return t;
    return nullptr;
}

// The error text is dropped: callers take null as "not available" and go on to the next candidate.
std::shared_ptr<Template> LoadPath(const std::string& path) {
    std::string error;
    return Resources::Load<Template>(path, &error);
}

// Lists every descendant, each parent before its children, but not the root itself. This order is
// the grid order, so the first entry is the front slot.
void CollectSlots(Transform& t, std::vector<Transform*>& out) {
    for (Transform* c : t.children()) {
        out.push_back(c);
        CollectSlots(*c, out);
    }
}
}  // namespace

// The search order settles which car wins when several share a name: the race's own list, the
// enabled groups, the setup's car folders, and last the "Cars" folder.
std::shared_ptr<Template> GridPlacer::FindCar(const RaceSetup& s, const std::string& name, bool forPlayer) {
    if (name.empty()) return nullptr;
    if (auto t = Named(s.CarsForRace, name)) return t;
    for (auto& g : s.preloadedCarsPath) {
        // A group open to players serves computer drivers too, while one open only to computer
        // drivers is closed to the player.
        if (!g || !g->enabled || !(g->enabledForPlayers || (!forPlayer && g->enabledForAI))) continue;
        for (auto& p : g->preloadedCarsPath)
            if (CarPathGroup::CarNameOf(p) == name)
                if (auto t = LoadPath(p)) return t;
        // The player may pick any car of a group's folder (the showroom offers them all).
        if (forPlayer && !g->folderName.empty())
            if (auto t = Named(Resources::LoadAll<Template>(g->folderName), name)) return t;
    }
    for (auto& folder : s.carsFolders)
        if (auto t = Named(Resources::LoadAll<Template>(folder), name)) return t;
    return Named(Resources::LoadAll<Template>(kCarsFolder), name);
}

float GridPlacer::SkillOf(const std::string& driver) const {
    // A driver keeps its pace from race to race: the skill comes from the name.
    uint32_t h = 2166136261u;
    // FNV-1a over the bytes; the cast keeps characters above 127 from being sign-extended into the
    // hash.
    for (char c : driver) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    // The upper 24 bits fit a float exactly, so u runs from 0 to just under 1. With minSkill 0.6
    // and maxSkill 0.9, a u of 0.5 gives a skill of 0.75.
    float u = static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
    return Clamp01(minSkill + (maxSkill - minSkill) * u);
}

void GridPlacer::Awake() {
    RaceSetup fallback;
    RaceSetup* setup = RaceSetup::Instance();
    PlanGrid(setup ? *setup : fallback);
    PlaceGrid();
    if (RaceStats* stats = RaceStats::Instance()) stats->laps = laps_;
}

// Creates no car, only entries. Every random choice (names, cars, seeds) is made here and stored,
// which is why a restart brings back the same field.
void GridPlacer::PlanGrid(const RaceSetup& s) {
    lineup_.clear();
    laps_ = std::max(1, s.laps);
    automaticGearbox_ = s.automaticGearShifting;
    carShaders_ = s.carShader;
    auto cars = Resources::LoadAll<Template>(kCarsFolder);
    std::shared_ptr<Template> fallbackCar =
        cars.empty() ? (s.CarsForRace.empty() ? nullptr : s.CarsForRace.front()) : cars.front();
    auto resolve = [&](const std::string& name, bool forPlayer,
                       const std::string& who) -> std::shared_ptr<Template> {
        if (auto t = FindCar(s, name, forPlayer)) return t;
        if (fallbackCar)
            Log::Warning(
                "GridPlacer: no car named \"" + name + "\" for " + who +
                " among the race's cars (CarsForRace, the enabled car groups, the car folders, \"Cars\"); " +
                "racing \"" + fallbackCar->name() + "\" instead");
        // Can still be null when no fallback exists; PlaceGrid then leaves the entry out.
        return fallbackCar;
    };
    auto colorAt = [](const std::vector<Color32>& palette, size_t i) {
        // An empty palette gives white. The index wraps: with three colours, index 3 comes back to
        // entry 0.
        return palette.empty() ? Color32{255, 255, 255, 255} : palette[i % palette.size()];
    };

    if (s.assignCarsToAIDrivers) {
        for (auto& profile : s.carsDrivers) {
            if (!profile) continue;
            Entry e;
            e.driver = profile->driverName;
            e.car = resolve(profile->car, false, "driver \"" + e.driver + "\"");
            lineup_.push_back(std::move(e));
        }
    } else {
        std::vector<std::shared_ptr<Template>> pool;
        for (auto& t : s.CarsForRace)
            if (t) pool.push_back(t);
        // Duplicates stay in the pool, so a car listed twice is twice as likely to be drawn.
        if (s.preloadCarsEnabled)
            for (auto& g : s.preloadedCarsPath)
                if (g && g->enabled && g->enabledForAI)
                    for (auto& p : g->preloadedCarsPath)
                        if (auto t = LoadPath(p)) pool.push_back(t);
        if (pool.empty()) pool = cars;
        std::vector<std::string> names = driverNames;
        for (int i = 0; i < std::max(0, s.numberOfAiCars); ++i) {
            Entry e;
            // Names are removed from a copy as they are drawn, so no list entry serves two cars.
            // Once they run out the car's number is used: i = 2 gives "Driver 3".
            if (!names.empty()) {
                size_t k = static_cast<size_t>(Random::Range(0, static_cast<int>(names.size())));
                e.driver = names[k];
                names.erase(names.begin() + static_cast<std::ptrdiff_t>(k));
            } else {
                e.driver = "Driver " + std::to_string(i + 1);
            }
            if (!pool.empty())
                e.car = pool[static_cast<size_t>(Random::Range(0, static_cast<int>(pool.size())))];
            lineup_.push_back(std::move(e));
        }
    }
    for (size_t i = 0; i < lineup_.size(); ++i) {
        // Palette entry 0 is the player's first colour: computer cars start from the next one.
        lineup_[i].color = colorAt(s.carAiColors, i + 1);
        lineup_[i].skill = SkillOf(lineup_[i].driver);
        lineup_[i].seed = Random::Range(1, 1 << 30);
    }

    Entry player;
    player.player = true;
    player.driver = s.playerName;
    // Having no car selected is a normal case and takes the fallback without a warning; only a
    // name that is not found logs one.
    player.car = s.selectedCar.empty() ? fallbackCar : resolve(s.selectedCar, true, "the player");
    player.color = colorAt(s.selectedCarColor, 0);
    player.skill = SkillOf(player.driver);
    player.seed = Random::Range(1, 1 << 30);
    // Must stay the last entry: PlaceGrid takes the lineup's size minus one as the number of
    // computer cars.
    lineup_.push_back(std::move(player));
}

// An object set in content takes precedence over the current track's own grid.
SceneObject* GridPlacer::gridPositions() {
    if (SceneObject* g = gridPositionsObject.get()) return g;
    if (RaceTrack* t = RaceTrack::Current()) {
        t->model();  // builds the track (and its grid points) if it has not been built yet
        return t->gridPositions.get();
    }
    return nullptr;
}

// Null when the player's car was not placed or no longer exists.
DriverController* GridPlacer::playerCar() const {
    for (auto& c : cars_)
        if (c && c->isPlayer()) return c.get();
    return nullptr;
}

void GridPlacer::PlaceGrid() {
    cars_.clear();
    std::vector<Transform*> slots;
    if (SceneObject* grid = gridPositions()) CollectSlots(grid->transform, slots);
    if (slots.empty()) {
        Log::Error("GridPlacer on \"" + gameObject()->name +
                   "\": no grid points (no track, or its grid is empty); no car is placed");
        return;
    }
    RaceStats* stats = RaceStats::Instance();
    RaceManager* manager = FindObjectOfType<RaceManager>();
    if (lineup_.size() > slots.size())
        Log::Warning("GridPlacer: the grid has " + std::to_string(slots.size()) + " places for " +
                     std::to_string(lineup_.size()) + " cars; the last " +
                     std::to_string(lineup_.size() - slots.size()) + " computer cars stay out");
    // Computer cars fill the grid from the front; the player takes the slot behind the last of them.
    const size_t computers = std::min(lineup_.size() - 1, slots.size() - 1);
    DriverController* player = nullptr;
    int slot = 0;
    for (size_t i = 0; i < lineup_.size(); ++i) {
        const Entry& e = lineup_[i];
        // With 12 entries and 8 slots, computers is 7: entries 0 to 6 race, 7 to 10 stay out, and
        // the player, entry 11, takes the eighth slot.
        if (!e.player && i >= computers) continue;
        if (!e.car) continue;
        Transform* at = slots[static_cast<size_t>(slot)];
        // Lifted along the slot's own up axis, so the small gap also holds on a sloping grid.
        SceneObject* obj = Instantiate(*e.car, at->position() + at->up() * 0.05f, at->rotation());
        if (!obj) continue;
        DriverController* dc = obj->GetComponent<DriverController>();
        if (!dc) {
            Log::Error("GridPlacer: template \"" + e.car->path() +
                       "\" has no DriverController; it is not a car");
            DestroyImmediate(obj);
            continue;
        }
        // Advances only once a car really stands, so a skipped entry leaves no gap; the raised
        // value is the 1-based grid position.
        ++slot;
        dc->SetDriverName(e.driver);
        dc->SetCarName(e.car->name());
        dc->SetPlayer(e.player);
        dc->SetGridPosition(slot);
        dc->skill = e.skill;
        dc->aiSeed = e.seed;
        if (CarInputs* in = dc->inputs()) {
            in->SetPlayerPiloted(e.player);
            // The gearbox setting is the player's choice alone; computer cars are always
            // automatic.
            if (CarDrivetrain* d = in->drivetrain()) d->SetAutomatic(e.player ? automaticGearbox_ : true);
            if (CarVisuals* v = in->visuals()) v->Paint(e.color, carShaders_);
        }
        cars_.emplace_back(dc);
        // Registration follows the setters, so name, player flag and grid position are already in
        // place for whoever receives the car.
        if (stats) stats->RegisterDriver(dc);
        if (manager) manager->AddCar(dc);
        if (e.player) player = dc;
    }
    // Without a player car the front car becomes the current one, or none if the grid stayed
    // empty.
    if (stats) stats->SetCurrentCar(player ? player : (cars_.empty() ? nullptr : cars_.front().get()));
}

// The old cars go at once, before new ones are created on the same slots. The statistics restart
// last, when the new cars are registered.
void GridPlacer::RestartRace() {
    for (auto& c : cars_)
        if (DriverController* d = c.get()) DestroyImmediate(d->gameObject());
    cars_.clear();
    if (RaceManager* manager = FindObjectOfType<RaceManager>()) manager->ClearCars();
    PlaceGrid();
    if (RaceStats* stats = RaceStats::Instance()) stats->Restart();
}

}  // namespace chicane
