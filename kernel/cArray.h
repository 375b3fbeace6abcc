// cArray.h -- growable array of plain elements, grown in whole steps, and the sort-key exchange sorts
#pragma once
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

// Elements are plain bytes: the array never runs constructors or destructors of its elements, so an
// array of pointers does not own what they point to. Room grows to max(16, step x ceil(n / step))
// elements and is never given back until Free (or destruction); removing only lowers the count.
// Indices are not checked: 0 <= i < Count() is the caller's duty.
template <typename T> class cArray
{
    static_assert(std::is_trivially_copyable_v<T>, "cArray holds plain elements only");

  public:
    explicit cArray(int32_t step = 16, int32_t initialCount = 0) : mStep(step > 0 ? step : 1)
    {
        if (initialCount > 0)
        {
            Grow(initialCount);
            mCount = initialCount;
        }
    }
    cArray(const cArray& other) : mStep(other.mStep) { CopyFrom(other); }
    cArray(cArray&& other) noexcept
        : mCount(other.mCount), mCapacity(other.mCapacity), mStep(other.mStep), mItems(other.mItems)
    {
        other.mCount = other.mCapacity = 0;
        other.mItems = nullptr;
    }
    cArray& operator=(const cArray& other)
    {
        if (this != &other)
        {
            mCount = 0;
            CopyFrom(other);
        }
        return *this;
    }
    cArray& operator=(cArray&& other) noexcept
    {
        if (this != &other)
        {
            Free();
            mCount = other.mCount;
            mCapacity = other.mCapacity;
            mStep = other.mStep;
            mItems = other.mItems;
            other.mCount = other.mCapacity = 0;
            other.mItems = nullptr;
        }
        return *this;
    }
    ~cArray() { Free(); }

    T& At(int32_t i) { return mItems[i]; }
    const T& At(int32_t i) const { return mItems[i]; }
    T& operator[](int32_t i) { return mItems[i]; }
    const T& operator[](int32_t i) const { return mItems[i]; }
    int32_t Count() const { return mCount; }
    // Size of the allocated block in bytes.
    int32_t Capacity() const { return mCapacity; }
    int32_t Step() const { return mStep; }
    T* Items() { return mItems; }
    const T* Items() const { return mItems; }
    T* begin() { return mItems; }
    T* end() { return mItems + mCount; }
    const T* begin() const { return mItems; }
    const T* end() const { return mItems + mCount; }

    // Makes room for n elements by the capacity rule; the count is unchanged.
    void Grow(int32_t n)
    {
        if (n <= 0)
            return;
        // The block is always a whole number of steps of at least 16 elements, so room for n
        // elements already means room by the rule; this keeps the division off every push.
        if (int64_t(n) * int64_t(sizeof(T)) <= int64_t(mCapacity))
            return;
        int64_t elements = int64_t(mStep) * ((int64_t(n) + mStep - 1) / mStep);
        if (elements < 16)
            elements = 16;
        int64_t bytes = elements * int64_t(sizeof(T));
        if (int64_t(mCapacity) >= bytes)
            return;
        T* grown = static_cast<T*>(std::realloc(static_cast<void*>(mItems), size_t(bytes)));
        if (!grown)
            std::abort();
        mItems = grown;
        mCapacity = int32_t(bytes);
    }

    // Stores value at the end and returns its index.
    int32_t PushBack(const T& value)
    {
        T copy = value; // value may live inside the block that Grow moves
        Grow(mCount + 1);
        mItems[mCount] = copy;
        return mCount++;
    }

    // index -1 means the end.
    void InsertAt(int32_t index, const T& value)
    {
        T copy = value;
        if (index < 0)
            index = mCount;
        Grow(mCount + 1);
        std::memmove(static_cast<void*>(mItems + index + 1), static_cast<const void*>(mItems + index),
                     size_t(mCount - index) * sizeof(T));
        mItems[index] = copy;
        ++mCount;
    }

    // index -1 means the last element.
    void RemoveAt(int32_t index)
    {
        if (index < 0)
            index = mCount - 1;
        std::memmove(static_cast<void*>(mItems + index), static_cast<const void*>(mItems + index + 1),
                     size_t(mCount - index - 1) * sizeof(T));
        --mCount;
    }

    void RemoveFirst() { RemoveAt(0); }

    // Grows for n and sets the count; new elements are zeroed.
    void Resize(int32_t n)
    {
        if (n < 0)
            n = 0;
        Grow(n);
        if (n > mCount)
            std::memset(static_cast<void*>(mItems + mCount), 0, size_t(n - mCount) * sizeof(T));
        mCount = n;
    }

    // Index of the last element bitwise equal to value, or -1.
    int32_t FindLast(const T& value) const
    {
        for (int32_t i = mCount - 1; i >= 0; --i)
            if (std::memcmp(static_cast<const void*>(mItems + i), static_cast<const void*>(&value),
                            sizeof(T)) == 0)
                return i;
        return -1;
    }

    bool Contains(const T& value) const { return FindLast(value) != -1; }

    // Removes every element equal to value; returns how many went.
    int32_t RemoveValue(const T& value)
    {
        T copy = value;
        int32_t removed = 0;
        for (int32_t i = FindLast(copy); i != -1; i = FindLast(copy))
        {
            RemoveAt(i);
            ++removed;
        }
        return removed;
    }

    // Count 0; the block stays for refilling.
    void Clear() { mCount = 0; }

    void Free()
    {
        std::free(static_cast<void*>(mItems));
        mItems = nullptr;
        mCount = 0;
        mCapacity = 0;
    }

  private:
    void CopyFrom(const cArray& other)
    {
        Grow(other.mCount);
        if (other.mCount)
            std::memcpy(static_cast<void*>(mItems), static_cast<const void*>(other.mItems),
                        size_t(other.mCount) * sizeof(T));
        mCount = other.mCount;
    }

    int32_t mCount = 0;
    int32_t mCapacity = 0;
    int32_t mStep = 16;
    T* mItems = nullptr;
};

// Exchange sort of pointers to objects carrying a sort key (intKey, floatKey, useFloatKey: cSortable).
// The float key is compared for all elements when the first element uses it. With largerFirst, equal
// keys are never swapped with each other; ascending, elements of equal key come out reversed.
template <typename T> void SortByKey(cArray<T*>& array, bool largerFirst)
{
    int32_t count = array.Count();
    if (count == 0)
        return;
    const bool useFloat = array.At(0)->useFloatKey;
    for (int32_t p = 0; p < count - 1; ++p)
        for (int32_t j = p + 1; j < count; ++j)
        {
            T* a = array.At(p);
            T* b = array.At(j);
            bool greater = useFloat ? b->floatKey > a->floatKey : b->intKey > a->intKey;
            if (greater == largerFirst)
            {
                array.At(p) = b;
                array.At(j) = a;
            }
        }
}

template <typename T> void SortByKeyAscending(cArray<T*>& array)
{
    SortByKey(array, false);
}
