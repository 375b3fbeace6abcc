// main.cpp -- bench_render: frames per second of a sprite scene, our renderer against SDL's 2D renderer
//
// Usage: bench_render [frames]   (default 60 a round; SDL_VIDEODRIVER=offscreen runs it headless)
// On Mesa's software rasteriser a busy machine makes rounds uneven; LP_NUM_THREADS=0 rasterises on one
// thread and gives steady figures.
// The scene: N textured, alpha-blended 64 x 64 sprites moving over a 1600 x 1200 back buffer, plus six
// additive batches of 400 small particles. Ours draws it as the game does (sprite models through a
// layer, their materials and the OpenGL device); SDL_Renderer on its OpenGL driver draws the same
// sprites with the same pictures. Both finish the GPU's work every frame, and neither waits for vsync.
#include "graphics/cLayer.h"
#include "graphics/cMaterial.h"
#include "graphics/cModel.h"
#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "graphics/cSprite.h"
#include "graphics/cTexture.h"
#include "kernel/cFileSystem.h"
#include "kernel/cInterpreter.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/gl/GlAdapter.h"

#include <GL/glcorearb.h>
#include <SDL2/SDL.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stb_image_write.h>
#include <unistd.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

constexpr int kWidth = 1600, kHeight = 1200;
constexpr int kSprite = 64, kParticle = 16;
constexpr int kBatches = 6, kParticlesPerBatch = 400;
constexpr int kWarmUp = 5;
constexpr int kRounds = 5;

// The pictures: a soft-edged disc for the sprites and a round glow for the particles, RGBA.
std::vector<uint8_t> Picture(int size, bool glow)
{
    std::vector<uint8_t> rgba(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            float dx = (float(x) + 0.5f) / float(size) * 2 - 1, dy = (float(y) + 0.5f) / float(size) * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = glow ? std::max(0.0f, 1 - d) : std::clamp((1 - d) * 8, 0.0f, 1.0f);
            uint8_t* p = &rgba[(size_t(y) * size + x) * 4];
            p[0] = uint8_t(glow ? 255 : 80 + x * 2);
            p[1] = uint8_t(glow ? 200 : 160);
            p[2] = uint8_t(glow ? 120 : 250 - y * 2);
            p[3] = uint8_t(a * 255);
        }
    return rgba;
}

// Positions and velocities shared by both renderers: the same scene, frame by frame.
struct Scene
{
    struct Thing
    {
        float x, y, vx, vy;
    };
    std::vector<Thing> sprites, particles;

    Scene(int count)
    {
        uint32_t seed = 12345;
        auto next = [&seed]
        {
            seed = seed * 69069u + 1u;
            return float(seed >> 8) / float(1 << 24);
        };
        for (int i = 0; i < count; ++i)
            sprites.push_back({next() * (kWidth - kSprite), next() * (kHeight - kSprite), next() * 200 - 100,
                               next() * 200 - 100});
        for (int i = 0; i < kBatches * kParticlesPerBatch; ++i)
            particles.push_back({next() * kWidth, next() * kHeight, next() * 60 - 30, -20 - next() * 60});
    }
    void Step(float dt)
    {
        auto wrap = [](float v, float limit) { return v < 0 ? v + limit : v >= limit ? v - limit : v; };
        for (Thing& t : sprites)
        {
            t.x = wrap(t.x + t.vx * dt, float(kWidth - kSprite));
            t.y = wrap(t.y + t.vy * dt, float(kHeight - kSprite));
        }
        for (Thing& t : particles)
        {
            t.x = wrap(t.x + t.vx * dt, float(kWidth));
            t.y = wrap(t.y + t.vy * dt, float(kHeight));
        }
    }
};

void Finish()
{
    static auto finish = reinterpret_cast<PFNGLFINISHPROC>(SDL_GL_GetProcAddress("glFinish"));
    if (finish)
        finish();
}

// The OpenGL adapter with a display large enough for a 1600 x 1200 window on any machine.
class LargeDisplay : public platform::Adapter
{
  public:
    explicit LargeDisplay(platform::Adapter* real) : mReal(real) {}
    ~LargeDisplay() override { mReal->Release(); }
    uint32_t GetAdapterModeCount(platform::Format f) override { return mReal->GetAdapterModeCount(f); }
    platform::Result EnumAdapterModes(platform::Format f, uint32_t i, platform::AdapterMode& m) override
    {
        return mReal->EnumAdapterModes(f, i, m);
    }
    platform::Result GetAdapterDisplayMode(platform::AdapterMode& m) override
    {
        return mReal->GetAdapterDisplayMode(m);
    }
    platform::Result GetDeviceCaps(platform::Caps& c) override { return mReal->GetDeviceCaps(c); }
    void GetWorkArea(uint32_t& w, uint32_t& h) override
    {
        w = 2560;
        h = 1600;
    }
    platform::Result CreateDevice(SDL_Window* window, uint32_t flags, platform::PresentParameters& p,
                                  platform::Device** d) override
    {
        p.presentationInterval = platform::PresentInterval::Immediate;
        return mReal->CreateDevice(window, flags, p, d);
    }

  private:
    platform::Adapter* mReal;
};

// Our renderer: sprite models through a layer and their materials, six particle batches.
class Ours
{
  public:
    explicit Ours(int count) : mCount(count)
    {
        if (!mRenderer.CreateDirect3D() || !mRenderer.InitDevice("bench", kWidth, kHeight, true))
            return;
        if (mRenderer.GetScreenWidth() != kWidth || mRenderer.GetScreenHeight() != kHeight)
            std::fprintf(stderr, "screen is %dx%d\n", mRenderer.GetScreenWidth(),
                         mRenderer.GetScreenHeight());
        cMaterial* additive = mRenderer.GetResourceManager()->CreateMaterial("BENCH/additive");
        additive->SetBlended(false);
        additive->SetAdditive();
        mLayer.SetOrtho(kWidth, kHeight);
        mRenderer.AddLayer(&mLayer);
        for (int i = 0; i < count; ++i)
        {
            auto sprite = std::make_unique<cSprite>();
            sprite->SetYDown(true);
            sprite->SetCornerOrigin(true);
            sprite->SetSize(kSprite, kSprite);
            sprite->SetMaterialByName("SYSTEM/blended");
            sprite->SetTextureByName("sprite", 0);
            mSprites.push_back(std::move(sprite));
        }
        // A particle batch: one model with a quad per particle, filled every frame as the systems do.
        for (int b = 0; b < kBatches; ++b)
        {
            auto batch = std::make_unique<cModel>();
            batch->SetVertexFormat(kVertexFormatColorTex);
            batch->SetVertexCount(kParticlesPerBatch * 4, true);
            batch->SetIndexCount(kParticlesPerBatch * 6, true);
            for (int p = 0; p < kParticlesPerBatch; ++p)
            {
                const uint32_t quad[6] = {0, 1, 2, 3, 2, 1};
                for (int k = 0; k < 6; ++k)
                    batch->SetIndex(0, p * 6 + k, uint32_t(p * 4) + quad[k]);
            }
            batch->SetMaterialByName("BENCH/additive");
            batch->SetTextureByName("particle", 0);
            mBatches.push_back(std::move(batch));
        }
        mReady = true;
    }
    ~Ours()
    {
        // Models go before the renderer and its resource manager.
        mSprites.clear();
        mBatches.clear();
    }
    bool Ready() const { return mReady; }

    void Frame(const Scene& scene)
    {
        cMatrix identity;
        for (int i = 0; i < mCount; ++i)
        {
            mSprites[i]->SetPosition(scene.sprites[i].x, scene.sprites[i].y, 0);
            mSprites[i]->Draw(identity, true);
        }
        const float corners[4][4] = {
            {0, 0, 0, 0}, {kParticle, 0, 1, 0}, {0, kParticle, 0, 1}, {kParticle, kParticle, 1, 1}};
        for (int b = 0; b < kBatches; ++b)
        {
            auto* v = mBatches[b]->Vertices<cVertexColorTex>();
            for (int p = 0; p < kParticlesPerBatch; ++p)
            {
                const Scene::Thing& t = scene.particles[size_t(b * kParticlesPerBatch + p)];
                for (int k = 0; k < 4; ++k)
                    v[p * 4 + k] = {t.x + corners[k][0], t.y + corners[k][1], 0,
                                    0xFFFFFFFF,          corners[k][2],       corners[k][3]};
            }
            mBatches[b]->Draw(identity, true);
        }
        mRenderer.RenderFrame(1.0f / 60.0f);
        Finish();
    }

  private:
    int mCount;
    bool mReady = false;
    cRenderer mRenderer;
    cLayer mLayer;
    std::vector<std::unique_ptr<cSprite>> mSprites;
    std::vector<std::unique_ptr<cModel>> mBatches;
};

// SDL's renderer on its OpenGL driver, on a window of the same pixel format as ours.
class Theirs
{
  public:
    Theirs(const std::vector<uint8_t>& spritePixels, const std::vector<uint8_t>& particlePixels)
    {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        // Bilinear filtering, as our materials sample.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
        mWindow = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL);
        mRenderer = mWindow ? SDL_CreateRenderer(mWindow, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (!mRenderer)
        {
            std::fprintf(stderr, "SDL_Renderer: %s\n", SDL_GetError());
            return;
        }
        auto texture = [this](const std::vector<uint8_t>& rgba, int size, SDL_BlendMode mode)
        {
            SDL_Texture* t =
                SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, size, size);
            SDL_UpdateTexture(t, nullptr, rgba.data(), size * 4);
            SDL_SetTextureBlendMode(t, mode);
            return t;
        };
        mSprite = texture(spritePixels, kSprite, SDL_BLENDMODE_BLEND);
        mParticle = texture(particlePixels, kParticle, SDL_BLENDMODE_ADD);
    }
    ~Theirs()
    {
        if (mSprite)
            SDL_DestroyTexture(mSprite);
        if (mParticle)
            SDL_DestroyTexture(mParticle);
        if (mRenderer)
            SDL_DestroyRenderer(mRenderer);
        if (mWindow)
            SDL_DestroyWindow(mWindow);
    }
    bool Ready() const { return mRenderer != nullptr; }

    void Frame(const Scene& scene)
    {
        SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
        SDL_RenderClear(mRenderer);
        for (const Scene::Thing& t : scene.sprites)
        {
            SDL_FRect to{t.x, t.y, kSprite, kSprite};
            SDL_RenderCopyF(mRenderer, mSprite, nullptr, &to);
        }
        for (const Scene::Thing& t : scene.particles)
        {
            SDL_FRect to{t.x, t.y, kParticle, kParticle};
            SDL_RenderCopyF(mRenderer, mParticle, nullptr, &to);
        }
        SDL_RenderPresent(mRenderer);
        Finish();
    }

  private:
    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    SDL_Texture* mSprite = nullptr;
    SDL_Texture* mParticle = nullptr;
};

// Frames per second of one round: the same scene steps for each renderer.
template <class Renderer> double Round(Renderer& renderer, int count, int frames)
{
    Scene scene(count);
    double start = 0;
    for (int f = 0; f < kWarmUp + frames; ++f)
    {
        if (f == kWarmUp)
            start = platform::Seconds();
        scene.Step(1.0f / 60.0f);
        renderer.Frame(scene);
    }
    return frames / (platform::Seconds() - start);
}
} // namespace

int main(int argc, char** argv)
{
    int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    // The pictures go where the resource manager looks for textures, in a folder of our own.
    char pattern[] = "/tmp/tidewyn-bench-render-XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (!folder)
        return 1;
    fs::path old = fs::current_path();
    fs::current_path(folder);
    fs::create_directories("data/textures");
    std::vector<uint8_t> spritePixels = Picture(kSprite, false), particlePixels = Picture(kParticle, true);
    stbi_write_png("data/textures/sprite.png", kSprite, kSprite, 4, spritePixels.data(), kSprite * 4);
    stbi_write_png("data/textures/particle.png", kParticle, kParticle, 4, particlePixels.data(),
                   kParticle * 4);

    cInterpreter interpreter;
    cFileSystem files;
    platform::SetAdapterFactory(
        []() -> platform::Adapter*
        {
            platform::Adapter* real = platform::gl::CreateAdapter();
            return real ? new LargeDisplay(real) : nullptr;
        });

    std::printf("%d frames of %dx%d, %d additive particles in %d batches; the best of %d rounds\n", frames,
                kWidth, kHeight, kBatches * kParticlesPerBatch, kBatches, kRounds);
    std::printf("%8s %14s %18s %8s\n", "sprites", "ours (fps)", "SDL_Renderer (fps)", "ratio");
    for (int count : {1000, 5000, 20000})
    {
        Ours ours(count);
        Theirs theirs(spritePixels, particlePixels);
        if (!ours.Ready() || !theirs.Ready())
            return 1;
        // Rounds take turns, so that a busy machine slows both alike.
        double best[2] = {0, 0};
        for (int r = 0; r < kRounds; ++r)
        {
            best[0] = std::max(best[0], Round(ours, count, frames));
            best[1] = std::max(best[1], Round(theirs, count, frames));
        }
        std::printf("%8d %14.1f %18.1f %8.2f\n", count, best[0], best[1], best[0] / best[1]);
        std::fflush(stdout);
    }
    platform::SetAdapterFactory({});
    fs::current_path(old);
    fs::remove_all(folder);
    return 0;
}
