// cNamedList.h -- named objects kept in name order, with an optional sort-key view
#pragma once
#include "kernel/cSearchable.h"

#include <string>
#include <unordered_map>

// Names are unique and strictly ascending in strcmp order (case-sensitive). Inserting a taken name
// raises the trailing number of the element's name until it is free (Body -> Body1, x09 -> x10).
// The list does not own its elements unless its owner calls DeleteAll.
class cNamedList
{
  public:
    cNamedList() = default;
    cNamedList(const cNamedList&) = delete;
    cNamedList& operator=(const cNamedList&) = delete;

    // -1 for an empty list; otherwise the index of the name or where it would be inserted (0..count).
    int32_t FindIndex(const char* name) const;
    int32_t FindIndex(const cString& name) const { return FindIndex(name.CStr()); }
    // The element of exactly that name, or null.
    cSearchable* Find(const cString& name) const;
    cSearchable* Find(const char* name) const;
    template <typename T> T* FindAs(const cString& name) const { return static_cast<T*>(Find(name)); }

    // Inserts keeping names unique; the element may get a new name. Returns its index.
    int32_t Insert(cSearchable* element);
    // Assigns the name through the element's SetName, then Insert.
    int32_t InsertAs(cSearchable* element, const cString& name);
    // Removes the element of exactly that name from both views; an absent name changes nothing.
    void Remove(const cString& name);
    // Removes that very element (by pointer) from both views.
    void RemoveElement(cSearchable* element);
    // Removes element index of the name view (and it from the key view).
    void RemoveAt(int32_t index);

    int32_t Count() const { return mNameOrder.Count(); }
    cSearchable* At(int32_t i) const { return mNameOrder.At(i); }
    template <typename T> T* AtAs(int32_t i) const { return static_cast<T*>(At(i)); }

    // Starts keeping the key-order view (larger keys first; equal keys keep their order of entry).
    void EnableKeyOrder();
    bool IsKeyOrderEnabled() const { return mKeyOrderEnabled; }
    // Element i of the key-order view, sorting it first when an insertion unsorted it.
    cSearchable* GetByKeyOrder(int32_t i);

    // Both counts 0; the blocks stay allocated.
    void Clear();
    // Deletes every element, then both counts 0.
    void DeleteAll();
    // Frees both blocks; the elements are not deleted.
    void Free();

  private:
    // A removed name may reopen a gap in the raised names that resume there.
    void ReopenRaised(const cString& removed);

    cArray<cSearchable*> mNameOrder{16};
    // For a name that clashed: the raised name to try next, every name between the two being taken.
    // Spawning many bodies of one name then costs a probe or two, not a walk along all that are taken.
    std::unordered_map<std::string, cString> mRaisedFrom;
    cArray<cSearchable*> mKeyOrder{16};
    bool mKeyOrderEnabled = false;
    bool mKeyOrderSorted = false;
};
