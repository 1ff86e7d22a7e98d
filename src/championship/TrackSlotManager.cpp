/*
 * Turns the configured tracks into clickable slots and passes the pick to the race setup. Start
 * prepares the slots before PopulateSlots indexes them, and each click handler carries its scene
 * name into SetTrackToRace.
 */
#include "championship/TrackSlotManager.h"

#include "championship/ChampionShipSystem.h"
#include "platform/engine/Registry.h"
#include "platform/racing/RaceSetup.h"
#include "platform/render/Texture2D.h"

namespace chicane {

CHICANE_COMPONENT(TrackSlotManager) {
    c.Base<SlotListBase>()
        .Field("disableMeAtStart", &TrackSlotManager::disableMeAtStart)
        .Field("tracks", &TrackSlotManager::tracks)
        .Call("SetTrackToRace", &TrackSlotManager::SetTrackToRace);
}

void TrackSlotManager::TrackDetail::Describe(RecordFields<TrackDetail>& f) {
    f.Field("logo", &TrackDetail::logo)
        .Field("name", &TrackDetail::name)
        .Field("sceneName", &TrackDetail::sceneName);
}

void TrackSlotManager::Start() {
    PrepareSlots(static_cast<int>(tracks.size()));
    PopulateSlots();
    // Hiding comes last, so the slots are already filled if the list is activated later.
    if (disableMeAtStart || ChampionShipSystem::Instance()) gameObject()->SetActive(false);
}

void TrackSlotManager::PopulateSlots() {
    int n = SlotsFor(static_cast<int>(tracks.size()));
    Ref<TrackSlotManager> self(this);
    for (int i = 0; i < n; ++i) {
        SlotEntry& slot = *slots[static_cast<size_t>(i)];
        const TrackDetail& track = tracks[static_cast<size_t>(i)];
        slot.SetText("trackname", track.name);
        slot.SetImage("logo", track.logo);
        // The handler holds its own copy of the scene name, so it does not depend on the tracks
        // vector staying unchanged.
        slot.SetOnlyClickListener([self, scene = track.sceneName] {
            if (self) self->SetTrackToRace(scene);
        });
    }
}

void TrackSlotManager::SetTrackToRace(const std::string& sceneName) {
    RaceSetup* setup = RaceSetup::Instance();
    // Goes before the assignment below: it gives the setup its own settings back, which could
    // overwrite a track written earlier. It runs even when there is no setup.
    ChampionShipSystem::LeaveForSingleRace(setup);
    if (setup) setup->trackToRace = sceneName;
}

}  // namespace chicane
