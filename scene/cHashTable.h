// cHashTable.h -- named objects filed into buckets by the hash of their name
#pragma once
#include <cstdint>

#include "kernel/cArray.h"
#include "scene/cHashSection.h"

// The bucket of an object is HashString (name) as an unsigned number modulo the bucket count; each
// bucket is a list made when the first object lands in it. Names are expected to be unique (the
// hash space names its cells by their indices). The table owns its objects only through Clear;
// destroying it frees the buckets without deleting them.
class cHashTable
{
  public:
    cHashTable() = default;
    cHashTable(const cHashTable&) = delete;
    cHashTable& operator=(const cHashTable&) = delete;
    ~cHashTable();

    // The object of exactly that name, or null.
    cHashObject* Find(const char* name) const;
    void Insert(cHashObject* object);
    // Re-files every object into n buckets (n >= 1).
    void SetBucketCount(int32_t n);
    int32_t GetBucketCount() const { return mBuckets.Count(); }
    int32_t GetObjectCount() const { return mObjectCount; }
    // Deletes every object and every bucket list; the table is left with no buckets.
    void Clear();

  private:
    using cBucket = cArray<cHashObject*>;

    int32_t BucketOf(int32_t hash) const { return int32_t(uint32_t(hash) % uint32_t(mBuckets.Count())); }

    cArray<cBucket*> mBuckets{16};
    cArray<cHashObject*> mWork{16};
    int32_t mObjectCount = 0;
};
