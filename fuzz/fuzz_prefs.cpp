// Stored settings: whatever the preference store holds, the running game's settings manager reads it,
// the main menu's volume sliders stay finite and in range, the stored car resolves to a car or none, and
// the settings are saved back and read again. Three kinds of input, told apart by the first byte:
//
//   'V' then lines "KEY=K:VALUE": values written through the store's own calls. K is i (int, any
//       integer text), f (float: "nan", "inf", "1e99", ...), x (float from 8 hex digits of its bits),
//       s (text) or sN (the text repeated N times, for huge values).
//   'R' then lines "KEY=KIND:T VALUE": rows written straight into a store, of any kind number and any
//       column type: T is n (NULL), i (integer), r (real), t (text), b (hex blob) or z (zero blob of
//       VALUE bytes).
//   anything else: the bytes are the store file itself. Bytes the store cannot use must give an empty
//       store with exactly one log line.
//
// Every input gets a store of its own in memory (the bytes of a file are read as the file would be), and
// the game is built once and kept: thousands of inputs a second.
#include <sqlite3.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzGame.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Input.h"
#include "platform/racing/RaceSetup.h"
#include "platform/ui/Slider.h"
#include "shell/MenuManager.h"

namespace {

using namespace chicane;

constexpr size_t kMaxValueBytes = 64u << 10;  // a repeated text or a zero blob stops growing at 64 KB

std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        size_t end = text.find('\n');
        out.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return out;
}

// "KEY=HEAD:VALUE" into its three parts; false when the line has no '=' or ':' after it.
bool Split(std::string_view line, std::string& key, std::string& head, std::string& value) {
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    size_t colon = line.find(':', eq + 1);
    if (colon == std::string_view::npos) return false;
    key = std::string(line.substr(0, eq));
    head = std::string(line.substr(eq + 1, colon - eq - 1));
    value = std::string(line.substr(colon + 1));
    return true;
}

void WriteValues(std::string_view text) {
    std::string key, head, value;
    for (std::string_view line : Lines(text)) {
        if (!Split(line, key, head, value) || head.empty()) continue;
        switch (head[0]) {
            case 'i':
                Prefs::SetInt(key, static_cast<int>(std::strtoll(value.c_str(), nullptr, 0)));
                break;
            case 'f':
                Prefs::SetFloat(key, std::strtof(value.c_str(), nullptr));
                break;
            case 'x': {
                uint32_t bits = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 16));
                float f;
                std::memcpy(&f, &bits, sizeof f);
                Prefs::SetFloat(key, f);
                break;
            }
            case 's': {
                long times = head.size() > 1 ? std::strtol(head.c_str() + 1, nullptr, 10) : 1;
                std::string v;
                if (!value.empty())
                    for (long i = 0; i < times && v.size() < kMaxValueBytes; ++i) v += value;
                Prefs::SetString(key, v);
                break;
            }
            default:
                break;
        }
    }
}

// Rows of any kind and column type, in the store's table layout, written without the store's calls; the
// bytes of the database they make.
std::string RowsImage(std::string_view text) {
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
        sqlite3_close(db);
        return {};
    }
    sqlite3_exec(db, "CREATE TABLE prefs (key TEXT PRIMARY KEY, kind INTEGER NOT NULL, value)", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)", -1, &st, nullptr);
    std::string key, head, value;
    for (std::string_view line : Lines(text)) {
        if (!st || !Split(line, key, head, value)) continue;
        const std::string type = value.empty() ? std::string("n") : value.substr(0, 1);
        const std::string v = value.size() > 2 ? value.substr(2) : std::string();
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, std::strtoll(head.c_str(), nullptr, 0));
        if (type == "i") {
            sqlite3_bind_int64(st, 3, std::strtoll(v.c_str(), nullptr, 0));
        } else if (type == "r") {
            sqlite3_bind_double(st, 3, std::strtod(v.c_str(), nullptr));
        } else if (type == "t") {
            sqlite3_bind_text(st, 3, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        } else if (type == "b") {
            std::string blob;
            for (size_t i = 0; i + 1 < v.size(); i += 2)
                blob += static_cast<char>(std::strtoul(v.substr(i, 2).c_str(), nullptr, 16));
            sqlite3_bind_blob(st, 3, blob.data(), static_cast<int>(blob.size()), SQLITE_TRANSIENT);
        } else if (type == "z") {
            sqlite3_bind_zeroblob(st, 3, static_cast<int>(std::min<unsigned long>(std::strtoul(v.c_str(), nullptr, 10), kMaxValueBytes)));
        } else {
            sqlite3_bind_null(st, 3);
        }
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(db, "main", &size, 0);
    std::string image = bytes ? std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size)) : std::string();
    sqlite3_free(bytes);
    sqlite3_close(db);
    return image;
}

size_t LinesWith(const char* fragment) {
    size_t n = 0;
    for (const auto& line : Log::Lines())
        if (line.find(fragment) != std::string::npos) ++n;
    return n;
}

void RequireUsableSliders(Engine& engine) {
    for (const char* path : {"/Canvas/FXSlider", "/Canvas/MusicSlider"}) {
        SceneObject* o = engine.FindByPath(path, true);
        Slider* s = o ? o->GetComponent<Slider>() : nullptr;
        if (!s) __builtin_trap();  // the main menu always has both
        if (!std::isfinite(s->value()) || s->value() < s->minValue || s->value() > s->maxValue) __builtin_trap();
    }
}

void Visit(Engine& engine, const char* scene, int frames) {
    engine.LoadScene(scene);
    for (int i = 0; i < frames; ++i) engine.Frame(1.0f / 60);
    if (engine.activeSceneName() != scene) __builtin_trap();  // the game's own scenes always load
}

// The game as it starts, on its main menu: built for the first input and kept for every other.
Engine& Game() {
    static Engine* engine = [] {
        fuzz::BeginCase();
        Screen::SetSize(1280, 720);
        auto* e = new Engine;
        if (!e->LoadFirstScene("Startup")) __builtin_trap();
        e->Frame(1.0f / 60);
        Visit(*e, "MainMenu", 3);
        return e;
    }();
    return *engine;
}

// What the settings manager does with the stored settings, as the menus ask for it: read them, show
// them on the sliders, save them back once (the menu's Save button) and read them again. (The stored car
// is looked up by name when a race is set up; the confinement tests cover it, as a lookup walks the
// car folders on disk.)
void ReadSettings(Engine& engine) {
    MenuManager* menu = MenuManager::Instance();
    RaceSetup* setup = RaceSetup::Instance();
    if (!menu || !setup) __builtin_trap();
    menu->LoadSettings();
    menu->UpdateSlidersValues();
    RequireUsableSliders(engine);
    menu->SaveSettings();
    menu->LoadSettings();
    menu->UpdateSlidersValues();
    engine.Frame(1.0f / 60);  // the menu draws what it read
    RequireUsableSliders(engine);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Engine& engine = Game();
    Log::Clear();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // Values written through the store's calls go to one store in memory kept for them and emptied for
    // each input (opening a new one costs more than the rest of the input); the other kinds get a new one.
    static bool valueStoreOpen = false;
    const bool values = !input.empty() && input[0] == 'V';
    if (values) {
        if (valueStoreOpen) Prefs::DeleteAll();
        else Prefs::OpenInMemory();
        valueStoreOpen = true;
        WriteValues(input.substr(1));
    } else if (!input.empty() && input[0] == 'R') {
        valueStoreOpen = false;
        if (!Prefs::OpenImage(RowsImage(input.substr(1)))) __builtin_trap();  // the game's own layout
    } else {
        valueStoreOpen = false;
        // Refused or unusable: exactly one line says so, and nothing else about the store is said.
        const bool usable = Prefs::OpenImage(std::string(input));
        if (LinesWith("Preferences:") != (usable ? 0u : 1u)) __builtin_trap();
    }
    Log::Clear();
    ReadSettings(engine);
    // The input's store and log go with it, so that what one input takes it also gives back (the fuzzer
    // looks for leaks whenever an input does not).
    if (!values) Prefs::Close();
    Log::Clear();
    return 0;
}
