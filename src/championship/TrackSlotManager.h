#pragma once
// The menu's list of tracks for single races: one slot per configured track, showing its name
// ("trackname") and picture ("logo"); touching a slot sets the race setup's track. Shown only while no
// championship system exists.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Registry.h"
#include "platform/racing/SlotListBase.h"

namespace chicane {

class Texture2D;

class TrackSlotManager : public SlotListBase {
public:
    // One selectable track.
    struct TrackDetail {
        std::shared_ptr<Texture2D> logo;  // picture (a store image path in content)
        std::string name;                 // display name
        std::string sceneName;            // scene loaded to race it
        static void Describe(RecordFields<TrackDetail>& f);
    };

    bool disableMeAtStart = false;    // hide the list right after it has been built and filled
    std::vector<TrackDetail> tracks;  // the selectable tracks, in display order

    // Builds and fills the list; hides it when disableMeAtStart is set or a championship system exists.
    void Start() override;
    // Slot i shows track i and its button calls SetTrackToRace(tracks[i].sceneName), the only listener it
    // keeps. With fewer slots than tracks, the slots there are are filled and one line is logged.
    void PopulateSlots() override;
    // The next race is a single race on `sceneName`: the championship in play is left and the race setup
    // gets its own settings back (ChampionShipSystem::LeaveForSingleRace), then trackToRace = sceneName.
    void SetTrackToRace(const std::string& sceneName);
};

}  // namespace chicane
