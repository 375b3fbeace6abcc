// cHashTable.cpp -- named objects filed into buckets by the hash of their name
#include "scene/cHashTable.h"

cHashTable::~cHashTable()
{
    for (cBucket* bucket : mBuckets)
        delete bucket;
    mBuckets.Free();
    mWork.Free();
}

cHashObject* cHashTable::Find(const char* name) const
{
    // With no buckets there is no modulus: BucketOf would divide by zero.
    if (mBuckets.Count() == 0)
        return nullptr;
    // Buckets hold a handful of objects: a plain scan.
    if (const cBucket* bucket = mBuckets.At(BucketOf(HashString(name))))
        for (cHashObject* object : *bucket)
            if (object->GetName() == name)
                return object;
    return nullptr;
}

void cHashTable::Insert(cHashObject* object)
{
    // The first insertion into an empty table starts it with one bucket, which takes every object
    // until SetBucketCount spreads them.
    if (mBuckets.Count() == 0)
        mBuckets.PushBack(nullptr);
    // A reference to the slot, so that a list made below is stored in the table.
    cBucket*& bucket = mBuckets.At(BucketOf(object->GetHash()));
    if (!bucket)
        bucket = new cBucket(16);
    bucket->PushBack(object);
    ++mObjectCount;
}

void cHashTable::SetBucketCount(int32_t n)
{
    // A new count moves objects: hash 21 sits in bucket 5 of 16 but in bucket 1 of 4. They are all
    // gathered in mWork before any list goes.
    if (n < 1)
        n = 1;
    mWork.Clear();
    for (cBucket* bucket : mBuckets)
        if (bucket)
            for (cHashObject* object : *bucket)
                mWork.PushBack(object);
    while (mBuckets.Count() > n)
    {
        delete mBuckets.At(mBuckets.Count() - 1);
        mBuckets.RemoveAt(-1);
    }
    while (mBuckets.Count() < n)
        mBuckets.PushBack(nullptr);
    // Surviving lists must be emptied, or their objects would be filed twice.
    for (cBucket* bucket : mBuckets)
        if (bucket)
            bucket->Clear();
    // Insert counts each object again.
    mObjectCount = 0;
    for (cHashObject* object : mWork)
        Insert(object);
    mWork.Clear();
}

void cHashTable::Clear()
{
    for (cBucket* bucket : mBuckets)
    {
        if (!bucket)
            continue;
        for (cHashObject* object : *bucket)
            delete object;
        delete bucket;
    }
    mBuckets.Clear();
    mObjectCount = 0;
}
