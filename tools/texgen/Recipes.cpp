// Recipes.cpp -- every picture the generator draws, gathered in one fixed order
#include "Recipes.h"

namespace texgen
{

std::vector<Recipe> AllRecipes()
{
    std::vector<Recipe> all;
    // The large pictures first, so the worker threads finish together.
    for (auto list : {BackgroundRecipes, SplashRecipes, StoryRecipes, PortraitRecipes, TreasureRecipes,
                      HiddenSceneryRecipes, MenuRecipes, HudRecipes, TileRecipes, OrbelRecipes, ParticleRecipes})
        for (Recipe& r : list())
            all.push_back(std::move(r));
    return all;
}

} // namespace texgen
