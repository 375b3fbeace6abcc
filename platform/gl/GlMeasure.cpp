// GlMeasure.cpp -- counting wrappers over the device's entry points, and the totals file
#include "platform/gl/GlMeasure.h"

#include "platform/MemoryTally.h"
#include "platform/gl/GlFunctions.h"

#include <SDL2/SDL.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
// Without the header this stays undefined and CountFrame compiles to an empty body.
#define TIDEWYN_CALLGRIND 1
#endif

namespace platform::gl
{
namespace
{
using Clock = std::chrono::steady_clock;

// The driver's own pointers, saved by Wrap before the public names are redirected. A wrapper must
// forward through these, since calling the public name from inside it would call the wrapper
// again.
struct Real
{
    PFNGLDRAWELEMENTSBASEVERTEXPROC drawElementsBaseVertex;
    PFNGLUSEPROGRAMPROC useProgram;
    PFNGLBINDTEXTUREPROC bindTexture;
    PFNGLACTIVETEXTUREPROC activeTexture;
    PFNGLTEXIMAGE2DPROC texImage2D;
    PFNGLTEXSUBIMAGE2DPROC texSubImage2D;
    PFNGLGENERATEMIPMAPPROC generateMipmap;
    PFNGLDELETETEXTURESPROC deleteTextures;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers;
    // The four query functions are not in the loader's table; InstallMeasure fetches them itself,
    // and without all four pixel counting stays off.
    PFNGLGENQUERIESPROC genQueries;
    PFNGLBEGINQUERYPROC beginQuery;
    PFNGLENDQUERYPROC endQuery;
    PFNGLGETQUERYOBJECTUIVPROC getQueryObjectuiv;
    PFNGLTEXPARAMETERIPROC texParameteri;
};

struct Totals
{
    // These run on from frame to frame and are not reset at a write. programCalls counts every
    // glUseProgram and programSwitches only those that change the program. pixels grows only in
    // frames drawn with queries on, so divide it by pixelFrames, not by frames, for a mean.
    unsigned long long frames, draws, programCalls, programSwitches, textureBinds, triangles, pixels,
        pixelFrames;
    // Frames that took longer than kLongFrame since the frame before (a load, say), and the last one's
    // length.
    unsigned long long longFrames;
    double lastLongFrameMs;
    // The longest frame since the totals were last written.
    double maxFrameMs;
    // Wall time inside texture uploads and mip level generation (the driver may wait for its
    // rasteriser there).
    double uploadMs, mipmapMs;
};
constexpr std::chrono::milliseconds kLongFrame(60);

// Storage the driver holds for one texture: its levels' bytes, a third more once mip levels are made.
struct Storage
{
    // Indexed by mip level, in bytes; a level not given storage yet holds 0.
    std::vector<long long> levels;
    bool mipmapped = false;
    long long Bytes() const
    {
        // A 256x256 texture of 4-byte texels is 262144 bytes; with generated levels it counts
        // 262144 + 87381 = 349525. When more than one level was given explicitly, their sum
        // already holds the smaller levels and nothing is added.
        long long sum = 0;
        for (long long b : levels)
            sum += b;
        // Levels made by the driver are a third of the first level's size more.
        return mipmapped && levels.size() == 1 ? sum + levels[0] / 3 : sum;
    }
};

Real gReal = {};
// gPixels is settled once per frame in MeasureFrame, so a frame is queried either for all of its
// draws or for none.
bool gOn = false, gPixels = false, gQueriesLoaded = false;
// SIGUSR2 turns the pixel queries on and off, from the next frame on.
volatile std::sig_atomic_t gPixelsAsked = 0;
Clock::time_point gLastFrame;
std::string gPath;
Totals gTotals = {};
// gProgram, gUnit and gBound mirror the context's bindings, so that the wrappers can tell a change
// from a repeat and know which texture a call affects without asking the driver.
GLuint gProgram = 0;
GLuint gUnit = 0;
// The 2D texture name bound on each unit, 0 for none.
GLuint gBound[32] = {};
GLuint gRenderbuffer = 0;
std::unordered_map<GLuint, Storage> gTextures;
std::unordered_map<GLuint, long long> gRenderbuffers;
// With TIDEWYN_MEASURE_DRAWS as well, each measured draw runs alone between two waits for the driver,
// and the last measured frame's draws are written beside the totals: where the rasteriser's time goes.
struct DrawCost
{
    GLuint width, height;
    GLint minFilter;
    GLint blendSource, blendDest; // 0, 0 without blending
    unsigned long long triangles;
    // Left at 0 when the draw is recorded; MeasureFrame fills it in once the query's result is
    // read.
    GLuint pixels;
    double ms;
};
bool gDrawCosts = false;
struct TextureLook
{
    GLuint width = 0, height = 0;
    GLint minFilter = GL_NEAREST_MIPMAP_LINEAR; // OpenGL's own default
};
std::unordered_map<GLuint, TextureLook> gLooks;
// gFrameDraws collects the frame in progress; gLastDraws keeps the last finished one for
// WriteTotals.
std::vector<DrawCost> gFrameDraws, gLastDraws;
// The queries of the frame being drawn, in use order; reused frame after frame.
std::vector<GLuint> gQueries;
// Index of the next query to hand out; going back to 0 at each present is what makes the objects
// reusable.
size_t gQueriesUsed = 0;
// When the totals were last written. Setting it a second back makes the next check in MeasureFrame
// see the 100 ms as passed.
Clock::time_point gWritten;
// Under callgrind, "<file>.callgrind" asks for a count of whole frames ("<frames> <name>"): counting
// starts at one present and the dump, named so, is made at the present that many frames later.
int gCountLeft = 0;
unsigned long long gCountsDone = 0;

// An estimate by format: whatever is not listed counts as 4 bytes a texel, so a 64x64 GL_RGBA8
// level is 16384 bytes and a GL_R8 one 4096.
long long TexelBytes(GLint internal)
{
    switch (internal)
    {
    case GL_R8:
        return 1;
    case GL_DEPTH_COMPONENT16:
        return 2;
    default:
        return 4;
    }
}

long long Sum(const std::unordered_map<GLuint, Storage>& textures)
{
    long long sum = 0;
    for (const auto& [name, storage] : textures)
        sum += storage.Bytes();
    return sum;
}

// Writes to a temporary name and then renames it over the real one, so a reader opens either the
// old set or the new one and not a half-written file. If the temporary file can't be opened, this
// write is skipped without a message.
void WriteTotals()
{
    long long renderbuffers = 0;
    for (const auto& [name, bytes] : gRenderbuffers)
        renderbuffers += bytes;
    const std::string temp = gPath + ".new";
    FILE* out = std::fopen(temp.c_str(), "w");
    if (!out)
        return;
    // Stay 0 when no window is current.
    int width = 0, height = 0;
    if (SDL_Window* window = SDL_GL_GetCurrentWindow())
        SDL_GL_GetDrawableSize(window, &width, &height);
    const struct mallinfo2 heap = mallinfo2();
    std::fprintf(out,
                 "frames %llu\ndraws %llu\nprogram_calls %llu\nprogram_switches %llu\ntexture_binds %llu\n"
                 "triangles %llu\npixels %llu\npixel_frames %llu\nlong_frames %llu\nlast_long_frame_ms "
                 "%.1f\nmax_frame_ms %.1f\nupload_ms %.1f\nmipmap_ms %.1f\n"
                 "texture_storage %lld\nrenderbuffer_storage %lld\ntexture_copies %lld\nsound_cache %lld\n",
                 gTotals.frames, gTotals.draws, gTotals.programCalls, gTotals.programSwitches,
                 gTotals.textureBinds, gTotals.triangles, gTotals.pixels, gTotals.pixelFrames,
                 gTotals.longFrames, gTotals.lastLongFrameMs, gTotals.maxFrameMs, gTotals.uploadMs,
                 gTotals.mipmapMs, Sum(gTextures), renderbuffers, (long long)Tallied(Holding::TextureCopies),
                 (long long)Tallied(Holding::SoundCache));
    // The window as drawn into, whatever the config asked for; malloc's own ledger, for the resident
    // memory's breakdown (blocks handed out, those of them mapped alone, and the free ones it keeps).
    std::fprintf(
        out,
        "drawable_width %d\ndrawable_height %d\nmalloc_in_use %zu\nmalloc_mapped %zu\nmalloc_free %zu\n"
        "callgrind_counts %llu\n",
        width, height, heap.uordblks + heap.hblkhd, heap.hblkhd, heap.fordblks, gCountsDone);
    std::fclose(out);
    std::rename(temp.c_str(), gPath.c_str());
    // gLastDraws outlives the measured frame, so the list is still written after the queries have
    // been turned off.
    if (!gDrawCosts || gLastDraws.empty())
        return;
    const std::string draws = gPath + ".draws";
    if (FILE* list = std::fopen((draws + ".new").c_str(), "w"))
    {
        for (const DrawCost& d : gLastDraws)
            std::fprintf(list, "%u %u 0x%x 0x%x 0x%x %llu %u %.4f\n", d.width, d.height,
                         unsigned(d.minFilter), unsigned(d.blendSource), unsigned(d.blendDest), d.triangles,
                         d.pixels, d.ms);
        std::fclose(list);
        std::rename((draws + ".new").c_str(), draws.c_str());
    }
}

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Counts the draw, then forwards it: directly when queries are off, else inside a query of its
// own, and with draw costs on also timed between two glFinish calls.
void APIENTRY DrawElementsBaseVertex(GLenum mode, GLsizei count, GLenum type, const void* indices, GLint base)
{
    ++gTotals.draws;
    // Separate triangles take three indices each; a strip or fan adds one triangle for each index
    // after the second, so a strip of 4 gives 2.
    if (mode == GL_TRIANGLES)
        gTotals.triangles += (unsigned long long)count / 3;
    else if ((mode == GL_TRIANGLE_STRIP || mode == GL_TRIANGLE_FAN) && count > 2)
        gTotals.triangles += (unsigned long long)count - 2;
    if (!gPixels)
    {
        gReal.drawElementsBaseVertex(mode, count, type, indices, base);
        return;
    }
    // The pool grows only when a frame has more draws than any queried frame before it in this
    // context.
    if (gQueriesUsed == gQueries.size())
    {
        GLuint query = 0;
        gReal.genQueries(1, &query);
        gQueries.push_back(query);
    }
    const GLuint query = gQueries[gQueriesUsed++];
    // Drains the earlier work first, so that the time below belongs to this draw alone.
    if (gDrawCosts)
        glFinish();
    const Clock::time_point start = Clock::now();
    // OpenGL allows one active GL_SAMPLES_PASSED query at a time, so each must end before the next
    // draw begins its own.
    gReal.beginQuery(GL_SAMPLES_PASSED, query);
    gReal.drawElementsBaseVertex(mode, count, type, indices, base);
    gReal.endQuery(GL_SAMPLES_PASSED);
    if (!gDrawCosts)
        return;
    // The draw call may return before anything is rasterised; waiting here brings that work into
    // the measured time.
    glFinish();
    DrawCost d{};
    d.ms = MsSince(start);
    // The texture on unit 0 stands for the draw. With none bound, the entry for name 0 keeps its
    // defaults and the size reads 0 by 0.
    const TextureLook& look = gLooks[gBound[0]];
    d.width = look.width;
    d.height = look.height;
    d.minFilter = look.minFilter;
    GLint blend = 0;
    glGetIntegerv(GL_BLEND, &blend);
    if (blend)
    {
        glGetIntegerv(GL_BLEND_SRC_RGB, &d.blendSource);
        glGetIntegerv(GL_BLEND_DST_RGB, &d.blendDest);
    }
    d.triangles = mode == GL_TRIANGLES ? (unsigned long long)count / 3 : 0;
    // One entry is added per query used, so entry i belongs to query i; MeasureFrame pairs them by
    // that index.
    gFrameDraws.push_back(d);
}

// Repeated calls are counted but still forwarded, so measuring does not change what reaches the
// driver.
void APIENTRY UseProgram(GLuint program)
{
    ++gTotals.programCalls;
    if (program != gProgram)
        ++gTotals.programSwitches;
    gProgram = program;
    gReal.useProgram(program);
}

void APIENTRY ActiveTexture(GLenum unit)
{
    // GL_TEXTURE2 gives 2; the remainder keeps the index inside gBound.
    gUnit = (unit - GL_TEXTURE0) % 32;
    gReal.activeTexture(unit);
}

void APIENTRY BindTexture(GLenum target, GLuint name)
{
    // Binding the name a unit already holds adds nothing to the count. Other targets are forwarded
    // without being tracked.
    if (target == GL_TEXTURE_2D && gBound[gUnit] != name)
    {
        ++gTotals.textureBinds;
        gBound[gUnit] = name;
    }
    gReal.bindTexture(target, name);
}

void APIENTRY TexImage2D(GLenum target, GLint level, GLint internal, GLsizei width, GLsizei height,
                         GLint border, GLenum format, GLenum type, const void* pixels)
{
    // With nothing bound there is no name to charge the storage to, and a negative level would
    // turn into a huge index.
    if (target == GL_TEXTURE_2D && level >= 0 && gBound[gUnit])
    {
        Storage& s = gTextures[gBound[gUnit]];
        // Levels may arrive in any order: level 2 first makes three entries, with 0 and 1 empty
        // until they come.
        if (s.levels.size() <= size_t(level))
            s.levels.resize(size_t(level) + 1, 0);
        // Widened before multiplying, so a large level does not overflow int. Giving a level
        // storage again replaces its figure and does not add to it.
        s.levels[size_t(level)] = (long long)width * height * TexelBytes(internal);
        if (level == 0)
        {
            gLooks[gBound[gUnit]].width = GLuint(width);
            gLooks[gBound[gUnit]].height = GLuint(height);
        }
    }
    gReal.texImage2D(target, level, internal, width, height, border, format, type, pixels);
}

void APIENTRY TexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                            GLenum format, GLenum type, const void* pixels)
{
    // Only the driver's call lies between the two clock readings. This is the one wrapper that
    // adds to uploadMs.
    const Clock::time_point start = Clock::now();
    gReal.texSubImage2D(target, level, x, y, width, height, format, type, pixels);
    gTotals.uploadMs += MsSince(start);
}

void APIENTRY GenerateMipmap(GLenum target)
{
    if (target == GL_TEXTURE_2D && gBound[gUnit])
        gTextures[gBound[gUnit]].mipmapped = true;
    const Clock::time_point start = Clock::now();
    gReal.generateMipmap(target);
    gTotals.mipmapMs += MsSince(start);
}

void APIENTRY TexParameteri(GLenum target, GLenum name, GLint value)
{
    // Kept for the draw list only; other parameters pass straight through.
    if (target == GL_TEXTURE_2D && name == GL_TEXTURE_MIN_FILTER && gBound[gUnit])
        gLooks[gBound[gUnit]].minFilter = value;
    gReal.texParameteri(target, name, value);
}

void APIENTRY DeleteTextures(GLsizei n, const GLuint* names)
{
    // OpenGL may hand a deleted name out again, so its figures must go or a new texture would
    // inherit them. Deleting a bound texture also puts that binding back to 0, and gBound has to
    // follow or a later bind of the reused name would look like a repeat.
    for (GLsizei i = 0; i < n; ++i)
    {
        gTextures.erase(names[i]);
        gLooks.erase(names[i]);
        for (GLuint& bound : gBound)
            if (bound == names[i])
                bound = 0;
    }
    gReal.deleteTextures(n, names);
}

void APIENTRY BindRenderbuffer(GLenum target, GLuint name)
{
    // The target needs no check, as GL_RENDERBUFFER is the only one OpenGL accepts here.
    gRenderbuffer = name;
    gReal.bindRenderbuffer(target, name);
}

void APIENTRY RenderbufferStorage(GLenum target, GLenum internal, GLsizei width, GLsizei height)
{
    // New storage for the same name replaces the old figure, as when a target is resized.
    if (gRenderbuffer)
        gRenderbuffers[gRenderbuffer] = (long long)width * height * TexelBytes(GLint(internal));
    gReal.renderbufferStorage(target, internal, width, height);
}

void APIENTRY DeleteRenderbuffers(GLsizei n, const GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i)
        gRenderbuffers.erase(names[i]);
    gReal.deleteRenderbuffers(n, names);
}

// At each present under callgrind: starts or ends a count that was asked for.
void CountFrame()
{
#ifdef TIDEWYN_CALLGRIND
    if (!RUNNING_ON_VALGRIND)
        return;
    // Keeps the label from the present that takes the request to the one that makes the dump.
    static std::string name;
    // A request for 3 frames sets gCountLeft to 3; the next two presents lower it to 2 and 1, and
    // the third reaches 0 and dumps.
    if (gCountLeft > 0)
    {
        if (--gCountLeft > 0)
            return;
        CALLGRIND_DUMP_STATS_AT(name.c_str());
        CALLGRIND_STOP_INSTRUMENTATION;
        ++gCountsDone;
        // Back-dates the last write so the raised count need not wait out the usual 100 ms.
        gWritten = Clock::now() - std::chrono::seconds(1);
        return;
    }
    const std::string request = gPath + ".callgrind";
    FILE* in = std::fopen(request.c_str(), "r");
    if (!in)
        return;
    int frames = 0;
    char label[64] = {};
    // The width 63 leaves room for the terminator in label; both fields must be present and the
    // frame count positive.
    const bool read = std::fscanf(in, "%d %63s", &frames, label) == 2 && frames > 0;
    std::fclose(in);
    // Removed even when it could not be read, so a malformed request is not tried again at every
    // present.
    std::remove(request.c_str());
    if (!read)
        return;
    name = label;
    gCountLeft = frames;
    // Instrumentation starts before the counters are zeroed, so the dump holds only what follows
    // this present.
    CALLGRIND_START_INSTRUMENTATION;
    CALLGRIND_ZERO_STATS;
#endif
}

// Puts the wrapper in place of the loaded entry point, keeping the loaded one.
template <typename T> void Wrap(T& entry, T& real, T wrapper)
{
    // On a second install without a reload the entry already is the wrapper; saving it as the real
    // one would make the wrapper call itself for ever.
    if (entry != wrapper)
        real = entry;
    entry = wrapper;
}
} // namespace

void InstallMeasure()
{
    const char* path = std::getenv("TIDEWYN_MEASURE");
    // An empty value counts as unset.
    if (!path || !*path)
        return;
    gPath = path;
    // Only the variable's presence matters; even "0" turns this on.
    gDrawCosts = std::getenv("TIDEWYN_MEASURE_DRAWS") != nullptr;
    gLooks.clear();
    gFrameDraws.clear();
    gLastDraws.clear();
    gReal.genQueries = reinterpret_cast<PFNGLGENQUERIESPROC>(SDL_GL_GetProcAddress("glGenQueries"));
    gReal.beginQuery = reinterpret_cast<PFNGLBEGINQUERYPROC>(SDL_GL_GetProcAddress("glBeginQuery"));
    gReal.endQuery = reinterpret_cast<PFNGLENDQUERYPROC>(SDL_GL_GetProcAddress("glEndQuery"));
    gReal.getQueryObjectuiv =
        reinterpret_cast<PFNGLGETQUERYOBJECTUIVPROC>(SDL_GL_GetProcAddress("glGetQueryObjectuiv"));
    // A missing query function does not fail the load; SIGUSR2 then has no effect on the drawing.
    gQueriesLoaded = gReal.genQueries && gReal.beginQuery && gReal.endQuery && gReal.getQueryObjectuiv;
    gPixels = false;
    struct sigaction action = {};
    // The handler only flips a flag of the type a signal handler may write; MeasureFrame acts on
    // it between frames, where no query is open.
    action.sa_handler = [](int) { gPixelsAsked = !gPixelsAsked; };
    sigemptyset(&action.sa_mask);
    // Lets system calls that the signal interrupts resume where the system can restart them,
    // instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGUSR2, &action, nullptr);
    // A new context knows none of the old one's queries or bindings.
    gQueries.clear();
    gQueriesUsed = 0;
    gProgram = 0;
    gUnit = 0;
    for (GLuint& bound : gBound)
        bound = 0;
    Wrap(glDrawElementsBaseVertex, gReal.drawElementsBaseVertex, &DrawElementsBaseVertex);
    Wrap(glUseProgram, gReal.useProgram, &UseProgram);
    Wrap(glActiveTexture, gReal.activeTexture, &ActiveTexture);
    Wrap(glBindTexture, gReal.bindTexture, &BindTexture);
    Wrap(glTexImage2D, gReal.texImage2D, &TexImage2D);
    Wrap(glTexSubImage2D, gReal.texSubImage2D, &TexSubImage2D);
    Wrap(glGenerateMipmap, gReal.generateMipmap, &GenerateMipmap);
    Wrap(glDeleteTextures, gReal.deleteTextures, &DeleteTextures);
    Wrap(glTexParameteri, gReal.texParameteri, &TexParameteri);
    Wrap(glBindRenderbuffer, gReal.bindRenderbuffer, &BindRenderbuffer);
    Wrap(glRenderbufferStorage, gReal.renderbufferStorage, &RenderbufferStorage);
    Wrap(glDeleteRenderbuffers, gReal.deleteRenderbuffers, &DeleteRenderbuffers);
    gOn = true;
    // The first frame's length is measured from here.
    gWritten = gLastFrame = Clock::now();
}

// Closes the frame just presented in a fixed order: frame time, query results, callgrind count,
// draw list, the query setting for the next frame, and last the write, which then includes all of
// these.
void MeasureFrame()
{
    if (!gOn)
        return;
    ++gTotals.frames;
    const Clock::time_point now = Clock::now();
    const double frameMs = std::chrono::duration<double, std::milli>(now - gLastFrame).count();
    gTotals.maxFrameMs = std::max(gTotals.maxFrameMs, frameMs);
    if (now - gLastFrame >= kLongFrame)
    {
        ++gTotals.longFrames;
        gTotals.lastLongFrameMs = frameMs;
        // A reader waiting for the load sees it at once.
        gWritten = now - std::chrono::seconds(1);
    }
    gLastFrame = now;
    // gPixels still holds the setting the finished frame was drawn with; it is renewed only
    // further down.
    gTotals.pixelFrames += gPixels;
    for (size_t i = 0; i < gQueriesUsed; ++i)
    {
        GLuint samples = 0;
        // Asking for GL_QUERY_RESULT waits until the driver has the figure, which is the stall
        // that querying costs.
        gReal.getQueryObjectuiv(gQueries[i], GL_QUERY_RESULT, &samples);
        gTotals.pixels += samples;
        if (i < gFrameDraws.size())
            gFrameDraws[i].pixels = samples;
    }
    gQueriesUsed = 0;
    CountFrame();
    // An unqueried frame has no entries and leaves the last measured list in place.
    if (!gFrameDraws.empty())
        gLastDraws.swap(gFrameDraws);
    gFrameDraws.clear();
    gPixels = gPixelsAsked && gQueriesLoaded;
    if (now - gWritten >= std::chrono::milliseconds(100))
    {
        WriteTotals();
        // Reset with each write, so the figure covers one interval, while the other totals go on.
        gTotals.maxFrameMs = 0.0;
        gWritten = Clock::now();
    }
}
} // namespace platform::gl
