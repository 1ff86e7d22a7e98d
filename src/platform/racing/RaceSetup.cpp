/*
 * Exposes the race setup's fields by name and keeps one shared reference to the live setup. The
 * reference is filled by whichever comes first: a setup's Awake, a search in Instance, or
 * SetInstance. The registered static reset empties it.
 */
#include "platform/racing/RaceSetup.h"

#include "platform/engine/Engine.h"
#include "platform/engine/StaticState.h"

namespace chicane {
namespace {
Ref<RaceSetup> g_instance;
[[maybe_unused]] const bool kReset = RegisterStaticReset([] { RaceSetup::ResetStatics(); });
}  // namespace

CHICANE_COMPONENT(RaceSetup) {
    c.Field("playerName", &RaceSetup::playerName);
    c.Field("selectedCar", &RaceSetup::selectedCar);
    c.Field("selectedCarColor", &RaceSetup::selectedCarColor);
    c.Field("carAiColors", &RaceSetup::carAiColors);
    c.Field("carShader", &RaceSetup::carShader);
    c.Field("controlAsigments", &RaceSetup::controlAsigments);
    c.Field("trackToRace", &RaceSetup::trackToRace);
    c.Field("laps", &RaceSetup::laps);
    c.Field("numberOfAiCars", &RaceSetup::numberOfAiCars);
    c.Field("automaticGearShifting", &RaceSetup::automaticGearShifting);
    c.Field("carsFolders", &RaceSetup::carsFolders);
    c.Field("preloadedCarsPath", &RaceSetup::preloadedCarsPath);
    c.Field("preloadCarsEnabled", &RaceSetup::preloadCarsEnabled);
    c.Field("CarsForRace", &RaceSetup::CarsForRace);
    c.Field("carsDrivers", &RaceSetup::carsDrivers);
    c.Field("assignCarsToAIDrivers", &RaceSetup::assignCarsToAIDrivers);
    c.Field("keepAcrossScenes", &RaceSetup::keepAcrossScenes);
}

void RaceSetup::ControlAssignments::Describe(RecordFields<ControlAssignments>& f) {
    f.Field("mobileControlSelected", &ControlAssignments::mobileControlSelected);
}

RaceSetup* RaceSetup::Instance() {
    // An empty reference triggers a new search, and a hit is remembered for later calls. While
    // nothing is found, each call searches again, so callers must handle null.
    if (!g_instance) g_instance = FindObjectOfType<RaceSetup>();
    return g_instance.get();
}

// Replaces the remembered setup unconditionally, unlike Awake; passing null makes the next
// Instance call search again.
void RaceSetup::SetInstance(RaceSetup* setup) { g_instance = setup; }

void RaceSetup::ResetStatics() { g_instance = nullptr; }

void RaceSetup::Awake() {
    if (keepAcrossScenes) KeepAcrossScenes(gameObject());
    // A setup that is already remembered keeps its role, so one that wakes later stays unused by
    // Instance.
    if (!g_instance) g_instance = this;
}

}  // namespace chicane
