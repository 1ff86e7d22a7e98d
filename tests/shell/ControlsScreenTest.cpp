// The controls screen lists what the README's table of controls says, input by input.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "shell/ControlsScreen.h"

namespace chicane::testing {
namespace {

// The README's table of controls: per row, the place and the cells of the keyboard, gamepad and touch.
std::vector<std::vector<std::string>> ReadmeControls() {
    // If the file cannot be opened, the loop reads nothing and the result is empty, which the
    // test's first check catches.
    std::ifstream in(std::string(CHICANE_ASSET_DIR) + "/../README.md");
    std::vector<std::vector<std::string>> rows;
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        // Searching backwards from position 0 tests whether the line begins with this text. The
        // heading must match it exactly.
        if (line.rfind("| where | keyboard | gamepad | touch |", 0) == 0) {
            inTable = true;
            continue;
        }
        // Skips everything before the table and the dashed line under its heading.
        if (!inTable || line.rfind("|---", 0) == 0) continue;
        // The first line that is not a table row ends the table, so later tables are not read.
        if (line.empty() || line[0] != '|') break;
        std::vector<std::string> cells;
        // Dropping the leading bar makes the place cell 0. The closing bar adds no empty cell: "|
        // a | b |" gives "a" and "b".
        std::stringstream cellsIn(line.substr(1));
        std::string cell;
        while (std::getline(cellsIn, cell, '|')) {
            const size_t a = cell.find_first_not_of(' '), b = cell.find_last_not_of(' ');
            // A cell of spaces only becomes an empty string, which the test reads as no control
            // for that input.
            cells.push_back(a == std::string::npos ? "" : cell.substr(a, b - a + 1));
        }
        rows.push_back(cells);
    }
    return rows;
}

TEST(ControlsScreenTest, EachInputListsTheReadmesControlsRowByRow) {
    const auto table = ReadmeControls();
    ASSERT_GE(table.size(), 5u) << "the README's table of controls was not found";
    const InputDevice devices[] = {InputDevice::Keyboard, InputDevice::Gamepad, InputDevice::Touch};
    for (size_t column = 0; column < 3; ++column) {
        SCOPED_TRACE(ControlsScreen::DeviceName(devices[column]));
        // Cell 0 is the place, so input number n reads cell n + 1: the gamepad, 1, reads cell 2.
        // Rows with an empty cell are left out, and the order of the rest must match too.
        std::vector<std::pair<std::string, std::string>> expected, shown;
        for (const auto& row : table)
            if (row.size() > column + 1 && !row[column + 1].empty()) expected.emplace_back(row[0], row[column + 1]);
        for (const auto& row : ControlsScreen::RowsFor(devices[column])) shown.emplace_back(row.what, row.how);
        EXPECT_EQ(shown, expected);
    }
}

}  // namespace
}  // namespace chicane::testing
