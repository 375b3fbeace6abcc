// cProperty.h -- a named value of a module: a text or a list of floats, with the id its module reads
#pragma once
#include <cstdint>

#include "kernel/cArray.h"
#include "kernel/cSearchable.h"
#include "kernel/cString.h"
#include "kernel/cVector3.h"

// The id is what the owner's UpdateProperty and CommitProperty switch on; 0 is "Name" on every module
// and an id < 0 marks a plain stored value for which neither is called. Its intKey is the sort key
// given at registration. Owned by its module's property list.
class cProperty : public cSearchable
{
  public:
    cProperty(int32_t id, const cString& name, int32_t sortKey, bool isString);
    ~cProperty() override;

    int32_t GetId() const { return mId; }
    bool IsString() const { return mIsString; }
    const cString& GetScriptName() const { return mScriptName; }

    const cString& GetText() const { return mText; }
    void SetText(const cString& text) { mText = text; }
    // The text read as an unsigned base-16 number (colours 0xAARRGGBB are stored this way).
    uint32_t GetHex() const;

    int32_t GetValueCount() const { return mValues.Count(); }
    // 0 when i is out of range.
    float GetValue(int32_t i = 0) const;
    // Grows the value list to i + 1 when needed; the values between are 0. The value comes first
    // everywhere (also in cModule::SetProperty); the index-first order does not compile.
    void SetValue(float value, int32_t i = 0);
    void SetValue(int32_t i, float value) = delete;
    // Values 0 to 2; missing ones read 0.
    cVector3 GetVector() const;
    void SetVector(float x, float y, float z);
    void SetVector(const cVector3& v) { SetVector(v.x, v.y, v.z); }

  private:
    int32_t mId;
    cString mScriptName = "Property";
    cArray<float> mValues{16};
    cString mText;
    bool mIsString;
};
