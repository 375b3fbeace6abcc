// cNamedList.cpp -- sorted named lists with unique names
#include "kernel/cNamedList.h"

#include <cstring>
#include <utility>

namespace
{
// Adds one to the decimal digit run in place, keeping its width (x09 -> x10, x99 -> x100). Working on
// the digits rather than a machine number keeps any run length from overflowing.
cString RaiseTrailingNumber(const cString& name)
{
    const char* text = name.CStr();
    int32_t length = name.Length();
    int32_t runStart = length;
    while (runStart > 0 && text[runStart - 1] >= '0' && text[runStart - 1] <= '9')
        --runStart;
    cString digits = name.Tail(runStart);
    if (digits.Length() == 0)
        return name.Left(runStart) + "1";
    int32_t i = digits.Length() - 1;
    for (; i >= 0; --i)
    {
        if (digits.At(i) != '9')
        {
            ++digits.At(i);
            break;
        }
        digits.At(i) = '0';
    }
    if (i < 0)
        digits = "1" + digits;
    return name.Left(runStart) + digits;
}

// Where a name's trailing digit run starts.
int32_t DigitRunStart(const cString& name)
{
    const char* text = name.CStr();
    int32_t i = name.Length();
    while (i > 0 && text[i - 1] >= '0' && text[i - 1] <= '9')
        --i;
    return i;
}

// -1, 0 or 1 as digit run a comes before, at or after b in the order raising gives: wider runs later,
// runs of one width in text order.
int32_t CompareRuns(const char* a, size_t aLength, const char* b, size_t bLength)
{
    if (aLength != bLength)
        return aLength < bLength ? -1 : 1;
    const int c = std::memcmp(a, b, aLength);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Whether raising from start ever gives name, and then whether before end (which raising from start
// gives too).
bool RaisedBetween(const cString& start, const cString& name, const cString& end)
{
    const int32_t prefix = DigitRunStart(start);
    if (DigitRunStart(name) != prefix || std::memcmp(start.CStr(), name.CStr(), size_t(prefix)) != 0)
        return false;
    const char* digits = name.CStr() + prefix;
    const size_t length = size_t(name.Length() - prefix);
    const size_t startLength = size_t(start.Length() - prefix);
    // A run wider than the start's is reached only from its smallest value, which has no leading zero.
    if (length == 0 || (length > startLength && digits[0] == '0'))
        return false;
    if (CompareRuns(digits, length, start.CStr() + prefix, startLength) <= 0)
        return false;
    return CompareRuns(digits, length, end.CStr() + prefix, size_t(end.Length() - prefix)) < 0;
}
} // namespace

int32_t cNamedList::FindIndex(const char* name) const
{
    int32_t count = mNameOrder.Count();
    if (count == 0)
        return -1;
    int32_t lo = 0, hi = count - 1;
    while (lo <= hi)
    {
        int32_t mid = (lo + hi) / 2;
        int c = std::strcmp(name, mNameOrder.At(mid)->mName.CStr());
        if (c > 0)
            lo = mid + 1;
        else if (c == 0)
            return mid;
        else
            hi = mid - 1;
    }
    return lo;
}

cSearchable* cNamedList::Find(const cString& name) const
{
    int32_t idx = FindIndex(name.CStr());
    if (idx < 0 || idx >= Count())
        return nullptr;
    cSearchable* element = mNameOrder.At(idx);
    return element->mName.IsEqual(name) ? element : nullptr;
}

cSearchable* cNamedList::Find(const char* name) const
{
    if (!name)
        name = gEmptyText;
    int32_t idx = FindIndex(name);
    if (idx < 0 || idx >= Count())
        return nullptr;
    cSearchable* element = mNameOrder.At(idx);
    const cString& found = element->mName;
    size_t length = std::strlen(name);
    if (size_t(found.StoredLength()) != length || std::memcmp(found.CStr(), name, length) != 0)
        return nullptr;
    return element;
}

int32_t cNamedList::Insert(cSearchable* element)
{
    const std::string start = element->mName.CStr();
    const auto known = mRaisedFrom.find(start);
    if (known != mRaisedFrom.end())
        element->mName = known->second;
    int32_t idx;
    for (;;)
    {
        idx = FindIndex(element->mName);
        if (idx == -1 || idx == Count() || !mNameOrder.At(idx)->mName.IsEqual(element->mName))
            break;
        element->mName = RaiseTrailingNumber(element->mName);
    }
    if (idx == -1)
        idx = Count();
    if (start != element->mName.CStr())
        mRaisedFrom[start] = element->mName;
    mNameOrder.InsertAt(idx, element);
    if (mKeyOrderEnabled)
    {
        mKeyOrder.PushBack(element);
        mKeyOrderSorted = false;
    }
    return idx;
}

int32_t cNamedList::InsertAs(cSearchable* element, const cString& name)
{
    element->SetName(name);
    return Insert(element);
}

void cNamedList::Remove(const cString& name)
{
    int32_t idx = FindIndex(name);
    if (idx < 0 || idx >= Count())
        return;
    cSearchable* element = mNameOrder.At(idx);
    if (!element->mName.IsEqual(name))
        return;
    mNameOrder.RemoveAt(idx);
    ReopenRaised(element->mName);
    if (mKeyOrderEnabled)
        mKeyOrder.RemoveValue(element);
}

void cNamedList::RemoveElement(cSearchable* element)
{
    int32_t idx = FindIndex(element->mName);
    if (idx < 0 || idx >= Count() || mNameOrder.At(idx) != element)
        return;
    mNameOrder.RemoveAt(idx);
    ReopenRaised(element->mName);
    if (mKeyOrderEnabled)
        mKeyOrder.RemoveValue(element);
}

void cNamedList::RemoveAt(int32_t index)
{
    cSearchable* element = mNameOrder.At(index);
    mNameOrder.RemoveAt(index);
    ReopenRaised(element->mName);
    if (mKeyOrderEnabled)
        mKeyOrder.RemoveValue(element);
}

void cNamedList::ReopenRaised(const cString& removed)
{
    for (auto& [start, next] : mRaisedFrom)
    {
        const cString from(start.c_str());
        if (removed.IsEqual(from) || RaisedBetween(from, removed, next))
            next = removed;
    }
}

void cNamedList::EnableKeyOrder()
{
    if (mKeyOrderEnabled)
        return;
    mKeyOrderEnabled = true;
    mKeyOrder.Clear();
    for (cSearchable* element : mNameOrder)
        mKeyOrder.PushBack(element);
    SortByKey(mKeyOrder, true);
    mKeyOrderSorted = true;
}

cSearchable* cNamedList::GetByKeyOrder(int32_t i)
{
    EnableKeyOrder();
    if (!mKeyOrderSorted)
    {
        SortByKey(mKeyOrder, true);
        mKeyOrderSorted = true;
    }
    return mKeyOrder.At(i);
}

void cNamedList::Clear()
{
    mRaisedFrom.clear();
    mNameOrder.Clear();
    mKeyOrder.Clear();
}

void cNamedList::DeleteAll()
{
    // Take the elements out first: a destructor may look at the list it was in.
    cArray<cSearchable*> elements(std::move(mNameOrder));
    mNameOrder = cArray<cSearchable*>(16);
    mKeyOrder.Clear();
    mRaisedFrom.clear();
    for (cSearchable* element : elements)
        delete element;
}

void cNamedList::Free()
{
    mNameOrder.Free();
    mKeyOrder.Free();
    mRaisedFrom.clear();
}
