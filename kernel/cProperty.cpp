// cProperty.cpp -- module property records
#include "kernel/cProperty.h"

#include "kernel/NumberText.h"

// Keeps a module's named value as text or as a float list that grows on write. Reads outside the
// list give 0, so GetVector works on a list of any length.
cProperty::cProperty(int32_t id, const cString& name, int32_t sortKey, bool isString)
    : cSearchable(name), mId(id), mScriptName(name), mIsString(isString)
{
    SetIntKey(sortKey);
}

cProperty::~cProperty() = default;

uint32_t cProperty::GetHex() const
{
    return ReadUnsigned(mText.CStr(), 16);
}

float cProperty::GetValue(int32_t i) const
{
    if (i < 0 || i >= mValues.Count())
        return 0.0f;
    return mValues.At(i);
}

void cProperty::SetValue(float value, int32_t i)
{
    if (i < 0)
        return;
    // Writing index 2 to an empty list resizes it to 3, so values 0 and 1 exist as well.
    if (i >= mValues.Count())
        mValues.Resize(i + 1);
    mValues.At(i) = value;
}

cVector3 cProperty::GetVector() const
{
    return cVector3(GetValue(0), GetValue(1), GetValue(2));
}

void cProperty::SetVector(float x, float y, float z)
{
    SetValue(z, 2); // the highest index first: the list grows once
    SetValue(x, 0);
    SetValue(y, 1);
}
