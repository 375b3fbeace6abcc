// cWatch.h -- a borrowed pointer to a module that turns null when the module is deleted
#pragma once
#include "kernel/cModule.h"

// For holders of a module they do not own (a projectile's target orbel, an entity's sensor): the
// module tells every watch on it when it is deleted, so the holder never follows a freed pointer.
// A watch is tied to its holder and is not copied.
class cModuleWatch
{
  public:
    cModuleWatch() = default;
    ~cModuleWatch() { Set(nullptr); }
    cModuleWatch(const cModuleWatch&) = delete;
    cModuleWatch& operator=(const cModuleWatch&) = delete;

    void Set(cModule* module)
    {
        if (module == mModule)
            return;
        if (mModule)
            mModule->RemoveWatch(this);
        mModule = module;
        if (mModule)
            mModule->AddWatch(this);
    }
    cModule* Get() const { return mModule; }

  private:
    friend class cModule;
    cModule* mModule = nullptr;
};

// The same for a module of a known class.
template <class T> class cWatch : public cModuleWatch
{
  public:
    void Set(T* module) { cModuleWatch::Set(module); }
    T* Get() const { return static_cast<T*>(cModuleWatch::Get()); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
};
