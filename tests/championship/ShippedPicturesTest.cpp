// The pictures the shipped championship definitions name: every team and championship has one of its
// own, and every named picture (tracks too) loads from the resource store the game runs with, so a
// misspelt path never leaves a plain square in a picker.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "championship/ChampionshipTestSupport.h"
#include "platform/render/Texture2D.h"

namespace chicane::testing {
namespace {

namespace fs = std::filesystem;

// The fields of the start-up scene's championship system, as shipped.
json ShippedSystemFields() {
    std::ifstream in(fs::path(CHICANE_ASSET_DIR) / "scenes" / "Startup.json");
    std::stringstream ss;
    ss << in.rdbuf();
    const json scene = json::parse(ss.str());
    json found;
    std::function<void(const json&)> walk = [&](const json& obj) {
        for (const auto& c : obj.value("components", json::array()))
            if (c.value("class", std::string()) == "ChampionShipSystem") found = c;
        for (const auto& child : obj.value("children", json::array())) walk(child);
    };
    for (const auto& obj : scene["objects"]) walk(obj);
    return found;
}

class ShippedPicturesTest : public ChampionshipTest {
protected:
    void SetUp() override {
        const fs::path generated = fs::path(CHICANE_GENERATED_DIR) / "resources";
        if (!fs::exists(generated)) GTEST_SKIP() << "generated content not built";
        Resources::SetRoots(
            {fs::path(CHICANE_ASSET_DIR) / "resources", generated, TestResources() / "stand-ins"});
        const json fields = ShippedSystemFields();
        ASSERT_TRUE(fields.is_object()) << "no ChampionShipSystem in Startup.json";
        LoadStartup(fields);
    }

    // Loads a named picture and checks it is a square picture with a transparent corner (a crest or
    // badge on its own shape, not on a filled background) when `cutOut`.
    static void ExpectPicture(const std::string& what, const std::string& path, bool cutOut) {
        SCOPED_TRACE(what + ": " + path);
        ASSERT_FALSE(path.empty()) << "no picture";
        std::string error;
        auto image = Resources::Load<Texture2D>(path, &error);
        ASSERT_NE(image, nullptr) << error;
        if (!cutOut) return;
        EXPECT_EQ(image->width(), image->height());
        EXPECT_EQ(image->GetPixel32(0, 0).a, 0);
        EXPECT_EQ(image->GetPixel32(image->width() - 1, image->height() - 1).a, 0);
        EXPECT_GT(image->GetPixel32(image->width() / 2, image->height() / 2).a, 250);
    }
};

TEST_F(ShippedPicturesTest, EveryTeamAndChampionshipHasItsOwnPictureAndEveryNamedPictureLoads) {
    auto& sys = System();
    ASSERT_GE(sys.championshipTeams.size(), 5u);
    ASSERT_GE(sys.championShipData.size(), 3u);
    std::set<std::string> teamIcons, champIcons;
    for (const auto& team : sys.championshipTeams) {
        ExpectPicture(team.teamName, team.icon, true);
        EXPECT_TRUE(teamIcons.insert(team.icon).second) << team.teamName << " shares " << team.icon;
    }
    for (const auto& champ : sys.championShipData) {
        ExpectPicture(champ->ChampionShipName, champ->icon, true);
        EXPECT_TRUE(champIcons.insert(champ->icon).second)
            << champ->ChampionShipName << " shares " << champ->icon;
        for (const auto& track : champ->championshipTracks)
            if (!track.icon.empty())
                ExpectPicture(champ->ChampionShipName + " / " + track.name, track.icon, false);
    }
}

}  // namespace
}  // namespace chicane::testing
