#pragma once
// The error a loader of outside content gives back: which file, where in it, and what is wrong.
// Loaders never throw or abort on bad content; they return one of these.
#include <string>

namespace chicane {

struct ContentError {
    std::string file;    // path or name of the file as the caller gave it
    std::string place;   // JSON pointer ("/points/3/width") or "line 4, column 17"
    std::string reason;  // what is wrong, and what would be right

    // "file: place: reason", the form logged and shown to the player.
    std::string Message() const {
        std::string m = file;
        if (!place.empty()) m += ": " + place;
        return m + ": " + reason;
    }
};

}  // namespace chicane
