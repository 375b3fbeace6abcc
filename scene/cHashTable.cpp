// cHashTable.cpp -- named objects filed into buckets by the hash of their name
#include "scene/cHashTable.h"

cHashTable::~cHashTable()
{
    for (cNamedList* bucket : mBuckets)
        delete bucket;
    mBuckets.Free();
    mWork.Free();
}

cHashObject* cHashTable::Find(const char* name) const
{
    if (mBuckets.Count() == 0)
        return nullptr;
    const cNamedList* bucket = mBuckets.At(BucketOf(HashString(name)));
    return bucket ? static_cast<cHashObject*>(bucket->Find(name)) : nullptr;
}

void cHashTable::Insert(cHashObject* object)
{
    if (mBuckets.Count() == 0)
        mBuckets.PushBack(nullptr);
    cNamedList*& bucket = mBuckets.At(BucketOf(object->GetHash()));
    if (!bucket)
        bucket = new cNamedList();
    bucket->Insert(object);
    ++mObjectCount;
}

void cHashTable::SetBucketCount(int32_t n)
{
    if (n < 1)
        n = 1;
    mWork.Clear();
    for (cNamedList* bucket : mBuckets)
        if (bucket)
            for (int32_t i = 0; i < bucket->Count(); ++i)
                mWork.PushBack(static_cast<cHashObject*>(bucket->At(i)));
    while (mBuckets.Count() > n)
    {
        delete mBuckets.At(mBuckets.Count() - 1);
        mBuckets.RemoveAt(-1);
    }
    while (mBuckets.Count() < n)
        mBuckets.PushBack(nullptr);
    for (cNamedList* bucket : mBuckets)
        if (bucket)
            bucket->Clear();
    mObjectCount = 0;
    for (cHashObject* object : mWork)
        Insert(object);
    mWork.Clear();
}

void cHashTable::Clear()
{
    for (cNamedList* bucket : mBuckets)
    {
        if (bucket)
            bucket->DeleteAll();
        delete bucket;
    }
    mBuckets.Clear();
    mObjectCount = 0;
}
