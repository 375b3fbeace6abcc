// Trophies.h -- where the sixteen trophies of the treasure room stand, shared by the trophies and the room
#pragma once

namespace texgen
{

// A trophy picture and its place in the treasure room's 1820-texel-wide picture: the top-left corner
// (where the menus put it) and the picture's size.
struct TrophyPlace
{
    const char* name;
    float x, y, w, h;
};

inline constexpr TrophyPlace kTrophies[16] = {
    {"achiev_crown", 749, 330, 176, 128},    {"achiev_diadem", 1117, 711, 208, 112},
    {"achiev_goblet", 760, 640, 160, 208},   {"achiev_mask", 1506, 515, 176, 208},
    {"achiev_orbel_a", 855, 243, 112, 112},  {"achiev_orbel_b", 1019, 0, 112, 208},
    {"achiev_orbel_c", 1143, 283, 112, 112}, {"achiev_pendant", 553, 502, 128, 192},
    {"achiev_ring_a", 536, 397, 112, 96},    {"achiev_ring_b", 1422, 642, 112, 96},
    {"achiev_sceptre", 1166, 445, 96, 272},  {"achiev_sculp_a", 134, 91, 160, 336},
    {"achiev_sculp_b", 322, 68, 128, 368},   {"achiev_sculp_c", 459, 48, 112, 400},
    {"achiev_skull", 798, 361, 128, 128},    {"achiev_talisman", 615, 319, 128, 160},
};

} // namespace texgen
