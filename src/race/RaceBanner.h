#pragma once
// The race's banners: "Final lap" for `finalLapSeconds` when the leader starts the last lap and again
// when the player does, and on the player's finish the finishing position ("2nd", "Finished") until the
// results come up.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace chicane {

class RaceResultsScreen;
class RaceStats;

class RaceBanner : public Component {
public:
    float finalLapSeconds = 3.0f;  // content

    // What the banner says now: its big and small text; both empty when it shows nothing.
    struct Texts {
        std::string title, subtitle;
    };
    Texts Now(const RaceStats& stats) const;

    void Start() override;
    void OnGUI() override;

private:
    Ref<RaceResultsScreen> results_;
};

}  // namespace chicane
