// The game killed in the middle of saving its settings, again and again: after every kill each stored
// key holds either the value it had before that run or the one the run was saving, never a torn or a
// lost value. Each round forks a child that saves the settings through the settings manager in a loop,
// each save with new values, and kills it at a random moment.
//
// 1000 rounds (about 10 s); 400 in the sanitizer build, where each fork costs three times as much;
// CHICANE_KILL_ROUNDS sets another number.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <random>

#include "platform/engine/Prefs.h"
#include "platform/racing/RaceSetup.h"
#include "reliability/ReliabilitySupport.h"
#include "shell/MenuManager.h"
#include "support/TestWorld.h"

namespace chicane::reliability {
namespace {

// The keys in the order SaveSettings writes them.
const char* const kKeys[] = {"Control", "PlayerName", "DefaultCar", "FXVolume", "MusicVolume"};

const char* const kSettingsScene = R"({"objects": [
  {"name": "Setup", "components": [{"class": "RaceSetup", "keepAcrossScenes": true}]},
  {"name": "Settings", "components": [{"class": "MenuManager", "keepAcrossScenes": true}]}]})";

// Which save wrote each key (the save number is in every value); -1 when absent, -2 when unreadable.
std::vector<long> SavesInStore() {
    std::vector<long> out;
    auto number = [](const std::string& s, const std::string& prefix) -> long {
        if (s.rfind(prefix, 0) != 0 || s.size() == prefix.size()) return -2;
        char* end = nullptr;
        long v = std::strtol(s.c_str() + prefix.size(), &end, 10);
        return *end ? -2 : v;
    };
    for (const char* key : kKeys) {
        const std::string k = key;
        if (!Prefs::HasKey(k)) out.push_back(-1);
        else if (k == "Control") out.push_back(Prefs::GetInt(k, -2));
        else if (k == "PlayerName") out.push_back(number(Prefs::GetString(k), "Driver "));
        else if (k == "DefaultCar") out.push_back(number(Prefs::GetString(k), "Car"));
        else out.push_back(static_cast<long>(Prefs::GetFloat(k, -2.0f)));
    }
    return out;
}

// The child: saves the settings with save numbers from `first` on until it is killed.
[[noreturn]] void SaveForever(const std::string& file, long first) {
    TestWorld world;
    Prefs::Open(file);
    if (!world.Load(kSettingsScene)) _exit(3);
    world.Step();
    MenuManager* manager = MenuManager::Instance();
    RaceSetup* setup = RaceSetup::Instance();
    if (!manager || !setup) _exit(4);
    for (long n = first;; ++n) {
        setup->controlAsigments.mobileControlSelected = static_cast<int>(n);
        setup->playerName = "Driver " + std::to_string(n);
        setup->selectedCar = "Car" + std::to_string(n);
        manager->SetFXVolume(static_cast<float>(n));  // whole numbers below 2^24 are exact in a float
        manager->SetMusicVolume(static_cast<float>(n));
        manager->SaveSettings();
    }
}

TEST(SaveSettingsKill, EveryKeyHoldsItsOldOrItsNewValueAfterEachKill) {
    const char* env = std::getenv("CHICANE_KILL_ROUNDS");
#ifdef __SANITIZE_ADDRESS__
    const int defaultRounds = 400;
#else
    const int defaultRounds = 1000;
#endif
    const int rounds = env ? std::max(1, std::atoi(env)) : defaultRounds;
    ScratchDir dir("save-kill");
    const std::string file = (dir / "prefs.sqlite").string();
    std::mt19937 rng(20240611);
    long next = 1;  // the first save number of the next child
    int killedMidway = 0;
    for (int round = 0; round < rounds; ++round) {
        Prefs::Open(file);
        const std::vector<long> before = SavesInStore();
        Prefs::Close();
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) SaveForever(file, next);
        // From almost at once (the store not opened yet) to many saves in.
        usleep(std::uniform_int_distribution<useconds_t>(0, 12000)(rng));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the child ended by itself, status " << status;

        Prefs::Open(file);
        const std::vector<long> after = SavesInStore();
        Prefs::Close();
        // The save under way is the one that wrote the first key; keys up to where it was killed hold
        // its values, the rest the save before it (the previous run's when it was this run's first).
        const long t = after[0] >= next ? after[0] : -1;
        bool ok = true;
        bool newPart = true;
        for (size_t k = 0; k < after.size(); ++k) {
            if (t < 0) {
                ok = ok && after[k] == before[k];
            } else if (after[k] == t && newPart) {
            } else {
                newPart = false;
                ok = ok && (t > next ? after[k] == t - 1 : after[k] == before[k]);
            }
        }
        ASSERT_TRUE(ok) << "round " << round << ": save " << t << " (first of the run " << next << "), before "
                        << ::testing::PrintToString(before) << ", after " << ::testing::PrintToString(after);
        if (t >= 0 && !newPart) ++killedMidway;
        if (t >= 0) next = t + 1;
    }
    // The kills must have hit saves half-way for the check to mean something.
    if (rounds >= 100) {
        EXPECT_GT(killedMidway, 0);
    }
    RecordProperty("killed_in_the_middle_of_a_save", killedMidway);
}

}  // namespace
}  // namespace chicane::reliability
