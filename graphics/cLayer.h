// cLayer.h -- one pass of the frame: projection and view, top-level bodies, target, fog, lights, clear colour
#pragma once
#include <cstdint>

#include "kernel/cArray.h"
#include "kernel/cColor.h"
#include "kernel/cMatrix.h"
#include "kernel/cModule.h"
#include "kernel/cVector3.h"

class cBody;
class cTexture;

// One light of a layer: type 0 none, 1 directional, 2 point.
struct cLayerLight
{
    int32_t type = 0;
    cVector3 position;
    cVector3 direction;
    float falloff = 0.0f; // point lights: quadratic attenuation 0.1 / falloff
    cColor color = 0;
    float intensity = 0.0f;

    void Clear() { type = 0; }
    // Direction normalised (a zero direction stays zero).
    void SetDirectional(const cVector3& direction, cColor color, float intensity);
    // Directional: max(0, direction . normal x intensity); other types 1.
    float GetIntensity(const cVector3& position, const cVector3& normal) const;
};

// The renderer keeps its layers sorted by sort key (the module's int key, 1000 by default) and draws
// them in that order. Ownership: a layer does not own its bodies, its render target or its lights; its
// owner deletes it, after the last frame, having never taken it off the renderer.
class cLayer : public cModule
{
  public:
    enum : int32_t
    {
        kProjectionOrtho = 1,
        kProjectionAuto = 3,
    };
    enum : int32_t
    {
        kFogOff = 0,
        kFogLinear = 1,
        kFogExponential = 2,
    };

    // Type "LAYER", perspective of 60 degrees at aspect 1.6, near 1, far 1000; identity view.
    cLayer();
    ~cLayer() override;

    // With the automatic projection, follows the screen's aspect; then, when the layer processes its
    // bodies and is enabled, updates them (time 0 while paused) and draws them queued.
    virtual void Process(float dt);

    // The same body may be listed twice; RemoveBody takes out every occurrence.
    void AddBody(cBody* body);
    void RemoveBody(cBody* body);
    // Orthographic for a width x height screen, origin top left, y down, never narrower than 4:3.
    void SetOrtho(float width, float height);

    cMatrix& GetProjection() { return mProjection; }
    cMatrix& GetView() { return mView; }
    const cMatrix& GetProjection() const { return mProjection; }
    const cMatrix& GetView() const { return mView; }
    int32_t GetProjectionMode() const { return mProjectionMode; }
    int32_t GetBodyCount() const { return mBodies.Count(); }
    cBody* GetBody(int32_t i) const { return mBodies.At(i); }
    cArray<cLayerLight*>* GetLightList() const { return mLights; }
    void SetLightList(cArray<cLayerLight*>* lights) { mLights = lights; }
    // The texture must be a prepared render-target texture.
    cTexture* GetRenderTarget() const { return mRenderTarget; }
    void SetRenderTarget(cTexture* texture, bool capture)
    {
        mRenderTarget = texture;
        mCapture = capture;
    }
    bool IsCapture() const { return mCapture; }
    bool IsSceneTreeDrawing() const { return mSceneTreeDrawing; }
    void SetSceneTreeDrawing(bool on) { mSceneTreeDrawing = on; }
    bool IsProcessBodies() const { return mProcessBodies; }
    void SetProcessBodies() { mProcessBodies = true; }
    cColor GetClearColor() const { return mClearColor; }
    void SetClearColor(cColor color) { mClearColor = color; }
    void SetWhiteClearColor() { mClearColor = 0xFFFFFFFF; }
    int32_t GetFogMode() const { return mFogMode; }
    void SetFog(int32_t mode, cColor color, float start, float end, float density);
    float GetFogDensity() const { return mFogDensity; }
    float GetFogStart() const { return mFogStart; }
    float GetFogEnd() const { return mFogEnd; }
    cColor GetFogColor() const { return mFogColor; }
    bool IsEnabled() const { return mEnabled; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsPaused() const { return mPaused; }
    void SetPaused(bool paused) { mPaused = paused; }
    int32_t GetSortKey() const { return intKey; }
    void SetSortKey(int32_t key) { SetIntKey(key); }

  private:
    cTexture* mRenderTarget = nullptr;
    bool mCapture = false;
    cMatrix mProjection;
    cMatrix mView;
    cArray<cBody*> mBodies{16};
    bool mSceneTreeDrawing = false;
    cArray<cLayerLight*>* mLights = nullptr;
    float mFogDensity = 0.0f;
    float mFogStart = 0.0f, mFogEnd = 0.0f;
    cColor mFogColor = 0xFFFFFFFF;
    cColor mClearColor = 0;
    int32_t mFogMode = kFogOff;
    bool mEnabled = true;
    bool mPaused = false;
    int32_t mProjectionMode = kProjectionAuto;
    bool mProcessBodies = false;
};
