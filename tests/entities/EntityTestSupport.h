// EntityTestSupport.h -- a renderer on the recording device, scripts and pictures in a fresh working
// folder, and a clock of frames for the entity tests
#pragma once
#include <string>
#include <vector>

#include "graphics/RendererTestSupport.h"

namespace entitytest
{

// The entity tests' world: an interpreter, a file system over "data/", a resource manager with
// textures read from "data/textures/".
class EntityTest : public rendertest::RendererTest
{
  protected:
    // Writes "data/<name>.vsc" with CR LF line ends.
    void Script(const std::string& name, const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        rendertest::WriteText(Data() / (name + ".vsc"), text);
    }
    // A plain picture "data/textures/<name>.png" of width x height texels.
    void Picture(const std::string& name, int width, int height, uint32_t colour = 0xFFFFFFFF)
    {
        rendertest::WritePng(Data() / "textures" / (name + ".png"), width, height,
                             std::vector<uint32_t>(size_t(width) * size_t(height), colour));
    }
};

} // namespace entitytest
