// Recipes.h -- the list of pictures the generator draws: each a name and the function that draws it
#pragma once

#include "Canvas.h"

#include <functional>
#include <string>
#include <vector>

namespace texgen
{

struct Recipe
{
    // The name the engine asks for, without the folder and extension: "gui/main/cursor_v1_a" becomes
    // "textures/gui/main/cursor_v1_a.png"; a splash name such as "branding/splash1" becomes
    // "branding/splash1.jpg".
    std::string name;
    std::function<Canvas()> make;
    // When not 0, a resampled twin of this size goes into the low-detail folder "textures_low/".
    int lowWidth = 0;
    int lowHeight = 0;
    // A splash image: a JPEG that the engine reads from disk beside the pak, never from the pak.
    bool splash = false;
};

std::vector<Recipe> HudRecipes();
std::vector<Recipe> MenuRecipes();
std::vector<Recipe> OrbelRecipes();
std::vector<Recipe> ParticleRecipes();
std::vector<Recipe> BackgroundRecipes();
std::vector<Recipe> TileRecipes();
std::vector<Recipe> TreasureRecipes();
std::vector<Recipe> HiddenSceneryRecipes();
std::vector<Recipe> PortraitRecipes();
std::vector<Recipe> SplashRecipes();
std::vector<Recipe> StoryRecipes();

// Every recipe, in a fixed order.
std::vector<Recipe> AllRecipes();

} // namespace texgen
