// Recipes.h -- the list of the game's sounds and how each is made
#pragma once
#include "Dsp.h"

#include <functional>
#include <string>
#include <vector>

namespace synth
{
struct Recipe
{
    std::string name; // under "audio/", without ".ogg": "sfx/menu_click"
    float quality;    // Vorbis VBR quality 0..1
    std::function<Track()> make;
};

// Mono effects; the ambient beds among them loop without a seam.
std::vector<Recipe> EffectRecipes();
// Stereo music loops.
std::vector<Recipe> MusicRecipes();

inline double Note(double midi)
{
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}
} // namespace synth
