// Moving on through a championship: next track, back to the menu, and the score dump.
#include "championship/ChampionShipSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/NumberText.h"

namespace chicane {

// The index moves on inside the shared championship object, so it outlives the scene change and
// ProcessEndRace later files the new race under it. Of the race setup only the laps change here;
// the driver and car lists stay as they are.
void ChampionShipSystem::LoadNextTrack() {
    // The in-race next-race control calls this without checking; with no next track it only says so.
    if (!currentChampionShip) {
        Log::Info("LoadNextTrack: no championship is in play; nothing to load");
        return;
    }
    ChampionShipData& champ = *currentChampionShip;
    const int tracks = static_cast<int>(champ.championshipTracks.size());
    // With 4 tracks, indexes 0 to 2 go on and 3 stops. An empty track list gives tracks - 1 = -1,
    // so index 0 stops too.
    if (champ.currentTrack < 0 || champ.currentTrack >= tracks - 1) {  // (no +1: content may hold INT_MAX)
        Log::Info("LoadNextTrack: championship \"" + champ.ChampionShipName + "\" has no track after track " +
                  std::to_string(champ.currentTrack) + " of " + std::to_string(tracks) + "; nothing to load");
        return;
    }
    champ.currentTrack += 1;
    const auto& track = champ.championshipTracks[static_cast<size_t>(champ.currentTrack)];
    if (RaceSetup* setup = RaceSetup::Instance()) setup->laps = track.laps;
    LoadScene(track.sceneName);
}

bool ChampionShipSystem::NextRaceAvailable() {
    ChampionShipSystem* system = Instance();
    // enableGUI is cleared by a scene load, so a race finished in the previous scene cannot offer
    // the next one.
    if (!system || !currentChampionShip || !system->enableGUI) return false;
    const ChampionShipData& champ = *currentChampionShip;
    const int tracks = static_cast<int>(champ.championshipTracks.size());
    if (champ.currentTrack < 0 || champ.currentTrack >= tracks - 1) return false;
    RaceStats* race = RaceStats::Instance();
    if (!race) return false;
    // The first player driver found decides; a race without one offers nothing.
    for (const auto& d : race->allDrivers())
        if (d && d->isPlayer()) return d->raceEnded();
    return false;
}

void ChampionShipSystem::LeaveForSingleRace(RaceSetup* setup) {
    if (currentChampionShip) {
        currentChampionShip->currentTrack = 0;
        currentChampionShip = nullptr;
    }
    ChampionShipSystem* system = Instance();
    // The captured lists belong to defaultLevelload, so any other setup is left untouched,
    // although the championship has already been left by then.
    if (!system || !setup || setup != defaultLevelload.get()) return;
    // Putting the list back drops the groups that teams appended. The flags need their own
    // restore, because the list shares its group objects with the one ApplyChampionShipToLevelLoad
    // switched off.
    setup->preloadedCarsPath = system->defaultCarsPath;
    for (auto& f : system->defaultGroupFlags_)
        if (auto group = f.group.lock()) {
            group->enabled = f.enabled;
            group->enabledForAI = f.enabledForAI;
            group->enabledForPlayers = f.enabledForPlayers;
        }
    setup->carsFolders = system->originalCarFolders;
    setup->CarsForRace = system->originalCars;
    if (auto& kept = system->singleRace_) {
        setup->laps = kept->laps;
        setup->assignCarsToAIDrivers = kept->assignCarsToAIDrivers;
        setup->preloadCarsEnabled = kept->preloadCarsEnabled;
        setup->carsDrivers = kept->carsDrivers;
        // Emptied so that the next championship applied captures the race setup's settings afresh.
        kept.reset();
    }
}

// Unlike LeaveForSingleRace, this leaves the race setup filled and singleRace_ kept, so a
// championship applied next does not capture the old championship's laps and drivers as the
// single-race settings.
void ChampionShipSystem::LoadMainMenuScene() {
    if (currentChampionShip) {
        currentChampionShip->currentTrack = 0;
        currentChampionShip = nullptr;
    }
    LoadScene(mainMenuScene);
}

// The record is separate from the championship in play, so it can still be written after that
// championship has been left.
void ChampionShipSystem::DebugCurrenChampScores() {
    const auto& record = currentChampionshipScore;
    if (!record) return;
    Log::Info("Championship name ->" + record->name);
    for (auto& race : record->rScores) {
        if (!race) continue;
        Log::Info("Race name->" + race->name);
        for (auto& s : race->scores)
            Log::Info("Driver name-> " + s.name + " Total Time->" + s.tTime + " Fastest Time->" + s.fTime +
                      " Team->" + s.team + " Points->" + NumberText(s.points));
    }
}

}  // namespace chicane
