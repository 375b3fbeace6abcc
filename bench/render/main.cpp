// main.cpp -- bench_render: frames per second of a sprite scene, our renderer against SDL's 2D renderer
//
// Usage: bench_render [frames] [small [count]]   (default 60 a round; "small" runs the small-sprite case
// alone, count with that many sprites only, as for a profiler; SDL_VIDEODRIVER=offscreen runs it headless)
// On Mesa's software rasteriser a busy machine makes rounds uneven; LP_NUM_THREADS=0 rasterises on one
// thread and gives steady figures.
// The scene: N textured, alpha-blended 64 x 64 sprites moving over a 1600 x 1200 back buffer, plus six
// additive batches of 400 small particles. Ours draws it as the game does (sprite models through a
// layer, their materials and the OpenGL device); SDL_Renderer on its OpenGL driver draws the same
// sprites with the same pictures. Both finish the GPU's work every frame, and neither waits for vsync.
// That case is bound by the software rasteriser's fill rate. The second case measures the renderers'
// own CPU cost instead: tens of thousands of 4 x 4 sprites (almost no pixels to fill), timed as the
// drawing thread's CPU time for submitting a frame (everything but the wait for the GPU), ours against
// SDL_Renderer's geometry path drawing the same quads in our order; one frame of each is read back and
// compared pixel by pixel. Each side's fastest and slowest round are printed beside the median.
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
#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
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

    // size: the sprites' edge; whole: sprites at whole-pixel places (both renderers then sample alike).
    explicit Scene(int count, int size = kSprite, bool whole = false) : mSize(size), mWhole(whole)
    {
        uint32_t seed = 12345;
        auto next = [&seed]
        {
            seed = seed * 69069u + 1u;
            return float(seed >> 8) / float(1 << 24);
        };
        for (int i = 0; i < count; ++i)
            sprites.push_back({next() * float(kWidth - size), next() * float(kHeight - size),
                               next() * 200 - 100, next() * 200 - 100});
        if (whole)
            Snap();
        for (int i = 0; i < kBatches * kParticlesPerBatch; ++i)
            particles.push_back({next() * kWidth, next() * kHeight, next() * 60 - 30, -20 - next() * 60});
    }
    void Step(float dt)
    {
        auto wrap = [](float v, float limit) { return v < 0 ? v + limit : v >= limit ? v - limit : v; };
        for (Thing& t : sprites)
        {
            t.x = wrap(t.x + t.vx * dt, float(kWidth - mSize));
            t.y = wrap(t.y + t.vy * dt, float(kHeight - mSize));
        }
        if (mWhole)
            Snap();
        for (Thing& t : particles)
        {
            t.x = wrap(t.x + t.vx * dt, float(kWidth));
            t.y = wrap(t.y + t.vy * dt, float(kHeight));
        }
    }
    void Snap()
    {
        for (Thing& t : sprites)
        {
            t.x = std::floor(t.x);
            t.y = std::floor(t.y);
        }
    }
    int mSize;
    bool mWhole;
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
    explicit Ours(int count, int size = kSprite, const char* texture = "sprite", int batches = kBatches)
        : mCount(count), mBatchCount(batches)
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
            sprite->SetSize(float(size), float(size));
            sprite->SetMaterialByName("SYSTEM/blended");
            sprite->SetTextureByName(texture, 0);
            mSprites.push_back(std::move(sprite));
        }
        // A particle batch: one model with a quad per particle, filled every frame as the systems do.
        for (int b = 0; b < batches; ++b)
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
        Submit(scene);
        Finish();
    }
    // Everything of a frame but the wait for the GPU.
    void Submit(const Scene& scene)
    {
        cMatrix identity;
        for (int i = 0; i < mCount; ++i)
        {
            mSprites[i]->SetPosition(scene.sprites[i].x, scene.sprites[i].y, 0);
            mSprites[i]->Draw(identity, true);
        }
        const float corners[4][4] = {
            {0, 0, 0, 0}, {kParticle, 0, 1, 0}, {0, kParticle, 0, 1}, {kParticle, kParticle, 1, 1}};
        for (int b = 0; b < mBatchCount; ++b)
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
    }
    bool ReadBack(std::vector<uint32_t>& pixels)
    {
        uint32_t w = 0, h = 0;
        return mRenderer.GetDevice() && mRenderer.GetDevice()->ReadBackBuffer(pixels, w, h) && w == kWidth &&
               h == kHeight;
    }

  private:
    int mCount;
    int mBatchCount;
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
    // size and pixels: the sprites' own picture (the particles keep theirs).
    Theirs(const std::vector<uint8_t>& spritePixels, const std::vector<uint8_t>& particlePixels,
           int size = kSprite)
        : mSize(size)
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
        mSprite = texture(spritePixels, size, SDL_BLENDMODE_BLEND);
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

    // The sprites as one geometry call of two triangles a quad, filled every frame as ours fills its
    // models; the particles are left out (the small-sprite scene has none).
    void SubmitGeometry(const Scene& scene, std::vector<uint32_t>* readBack = nullptr)
    {
        SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
        SDL_RenderClear(mRenderer);
        const size_t n = scene.sprites.size();
        mVertices.resize(n * 4);
        mIndices.resize(n * 6);
        const float s = float(mSize);
        for (size_t i = 0; i < n; ++i)
        {
            const float x = scene.sprites[i].x, y = scene.sprites[i].y;
            const SDL_Color white{255, 255, 255, 255};
            mVertices[i * 4 + 0] = {{x, y}, white, {0, 0}};
            mVertices[i * 4 + 1] = {{x + s, y}, white, {1, 0}};
            mVertices[i * 4 + 2] = {{x, y + s}, white, {0, 1}};
            mVertices[i * 4 + 3] = {{x + s, y + s}, white, {1, 1}};
            const int base = int(i * 4);
            const int quad[6] = {0, 1, 2, 3, 2, 1};
            for (int k = 0; k < 6; ++k)
                mIndices[i * 6 + size_t(k)] = base + quad[k];
        }
        SDL_RenderGeometry(mRenderer, mSprite, mVertices.data(), int(mVertices.size()), mIndices.data(),
                           int(mIndices.size()));
        if (readBack)
        {
            readBack->assign(size_t(kWidth) * kHeight, 0);
            SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, readBack->data(), kWidth * 4);
        }
        SDL_RenderPresent(mRenderer);
    }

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
    int mSize;
    std::vector<SDL_Vertex> mVertices;
    std::vector<int> mIndices;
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
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Median of a round's per-frame submission CPU times, in milliseconds.
template <class Submit> double SubmitRound(Submit&& submit, Scene& scene, int frames)
{
    std::vector<double> ms;
    for (int f = 0; f < kWarmUp + frames; ++f)
    {
        scene.Step(1.0f / 60.0f);
        const double t0 = ThreadSeconds();
        submit(scene);
        const double t1 = ThreadSeconds();
        Finish();
        if (f >= kWarmUp)
            ms.push_back((t1 - t0) * 1e3);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Pixels whose channels differ by more than 8 of 255 anywhere, and the largest difference.
void Compare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, size_t& differing, int& worst)
{
    differing = 0;
    worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        int most = 0;
        for (int shift = 0; shift < 24; shift += 8)
            most = std::max(most, std::abs(int((a[i] >> shift) & 0xFF) - int((b[i] >> shift) & 0xFF)));
        worst = std::max(worst, most);
        differing += most > 8;
    }
}

constexpr int kDot = 4;

void RunSmallSprites(int frames, const std::vector<uint8_t>& dotPixels, const std::vector<uint8_t>& particles,
                     int onlyCount)
{
    std::printf("\nSmall sprites: %dx%d sprites, no particles; CPU time of the drawing thread per frame "
                "(median of each round, then the median of %d rounds)\n",
                kDot, kDot, kRounds);
    std::printf("%8s %12s %13s %14s %13s %8s %18s\n", "sprites", "ours (ms)", "rounds", "SDL geom (ms)",
                "rounds", "ratio", "pixels differing");
    std::vector<int> counts{std::getenv("BENCH_RENDER_DUMP") ? 50 : 20000, 50000, 100000};
    if (onlyCount > 0)
        counts = {onlyCount};
    for (int count : counts)
    {
        Ours ours(count, kDot, "dot", 0);
        Theirs theirs(dotPixels, particles, kDot);
        if (!ours.Ready() || !theirs.Ready())
            return;
        std::vector<double> mine, sdl;
        for (int r = 0; r < kRounds; ++r)
        {
            Scene a(count, kDot, true), b(count, kDot, true);
            // Turns alternate, so neither side always runs first.
            if (r % 2 == 0)
            {
                mine.push_back(SubmitRound([&](const Scene& s) { ours.Submit(s); }, a, frames));
                sdl.push_back(SubmitRound([&](const Scene& s) { theirs.SubmitGeometry(s); }, b, frames));
            }
            else
            {
                sdl.push_back(SubmitRound([&](const Scene& s) { theirs.SubmitGeometry(s); }, b, frames));
                mine.push_back(SubmitRound([&](const Scene& s) { ours.Submit(s); }, a, frames));
            }
        }
        std::sort(mine.begin(), mine.end());
        std::sort(sdl.begin(), sdl.end());
        // One frame of the same scene from each, compared.
        Scene c(count, kDot, true);
        std::vector<uint32_t> ourPixels, sdlPixels;
        ours.Submit(c);
        Finish();
        const bool read = ours.ReadBack(ourPixels);
        theirs.SubmitGeometry(c, &sdlPixels);
        size_t differing = 0;
        int worst = 0;
        if (read)
            Compare(ourPixels, sdlPixels, differing, worst);
        if (const char* dump = std::getenv("BENCH_RENDER_DUMP"))
        {
            auto write = [&](const char* tag, std::vector<uint32_t> px)
            {
                for (uint32_t& p : px)
                    p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
                std::string name = std::string(dump) + "/" + tag + std::to_string(count) + ".png";
                stbi_write_png(name.c_str(), kWidth, kHeight, 4, px.data(), kWidth * 4);
            };
            write("ours", ourPixels);
            write("sdl", sdlPixels);
        }
        const double m = mine[mine.size() / 2], t = sdl[sdl.size() / 2];
        char check[48];
        if (read)
            std::snprintf(check, sizeof check, "%zu (worst %d)", differing, worst);
        else
            std::snprintf(check, sizeof check, "not read");
        // The spread: the fastest and slowest round of each side.
        char ourRounds[32], sdlRounds[32];
        std::snprintf(ourRounds, sizeof ourRounds, "%.1f-%.1f", mine.front(), mine.back());
        std::snprintf(sdlRounds, sizeof sdlRounds, "%.1f-%.1f", sdl.front(), sdl.back());
        std::printf("%8d %12.2f %13s %14.2f %13s %8.2f %18s\n", count, m, ourRounds, t, sdlRounds, t / m,
                    check);
        std::fflush(stdout);
    }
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
    // One translucent colour: sampling then gives the same value under either pixel-centre convention,
    // so the pictures must agree exactly where the quads fall.
    std::vector<uint8_t> dotPixels(size_t(kDot) * kDot * 4);
    for (size_t i = 0; i < dotPixels.size(); i += 4)
    {
        dotPixels[i] = 80;
        dotPixels[i + 1] = 160;
        dotPixels[i + 2] = 250;
        dotPixels[i + 3] = 192;
    }
    stbi_write_png("data/textures/dot.png", kDot, kDot, 4, dotPixels.data(), kDot * 4);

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
    const bool smallOnly = argc > 2 && std::string(argv[2]) == "small";
    for (int count : {1000, 5000, 20000})
    {
        if (smallOnly)
            break;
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
    RunSmallSprites(frames, dotPixels, particlePixels, smallOnly && argc > 3 ? std::atoi(argv[3]) : 0);
    platform::SetAdapterFactory({});
    fs::current_path(old);
    fs::remove_all(folder);
    return 0;
}
