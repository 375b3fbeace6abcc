// cSearchable.h -- sort keys and the named-object bases
#pragma once
#include "kernel/cArray.h"
#include "kernel/cString.h"

// The key an object is sorted by: intKey, or floatKey when useFloatKey is set.
struct cSortable
{
    int32_t intKey = 0;
    float floatKey = 0.0f;
    bool useFloatKey = false;

    void SetIntKey(int32_t value)
    {
        intKey = value;
        useFloatKey = false;
    }
    void SetFloatKey(float value)
    {
        floatKey = value;
        useFloatKey = true;
    }
    void Clear() { *this = cSortable(); }
    bool UsesFloatKey() const { return useFloatKey; }
};

class cNamedList;

// Base of every named object. The name starts empty.
class cSearchable : public cSortable
{
  public:
    cSearchable() = default;
    explicit cSearchable(const cString& name) : mName(name) {}
    cSearchable(const cSearchable&) = default;
    cSearchable& operator=(const cSearchable&) = default;
    virtual ~cSearchable();

    // Derived classes override it where a rename must do more.
    virtual void SetName(const cString& name);
    const cString& GetName() const { return mName; }

  protected:
    friend class cNamedList; // raises taken names in place, without SetName
    cString mName;
};

// A named object with its own child array; the children are not owned.
class cTreeObject : public cSortable
{
  public:
    cTreeObject() = default;
    virtual ~cTreeObject();

    const cString& GetName() const { return mName; }
    void SetName(const cString& name) { mName = name; }
    cArray<cTreeObject*>& Children() { return mChildren; }
    const cArray<cTreeObject*>& Children() const { return mChildren; }

  private:
    cArray<cTreeObject*> mChildren;
    cString mName;
};
