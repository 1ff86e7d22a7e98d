#pragma once
// The generator's parts. Each writes its files under the output folder (the resource store's root),
// by resource path with extension ("Textures/Logo.png"); a failed write is recorded and makes the
// generator exit non-zero.
#include <string>
#include <vector>

#include "Canvas.h"
#include "Font.h"

namespace genassets {

void GenerateLogo(const std::string& outDir, const Font& font);
void GenerateControls(const std::string& outDir, const Font& font);  // pedals, paddles, arrows, aid icons
void GenerateRamps(const std::string& outDir);
void GenerateTrackMaps(const std::string& outDir, const Font& font);
void GenerateCrests(const std::string& outDir, const Font& font);  // team crests, championship badges
void GenerateMusic(const std::string& outDir);
void GenerateSounds(const std::string& outDir);

// Write helpers: create the folders, write, and record the result.
void WriteOutput(const std::string& outDir, const std::string& path, const Canvas& image);
void WriteOutput(const std::string& outDir, const std::string& path, const std::vector<float>& mono);
// Paths written so far, and failures.
const std::vector<std::string>& Written();
const std::vector<std::string>& Failures();

}  // namespace genassets
