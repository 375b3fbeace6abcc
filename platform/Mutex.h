// Mutex.h -- a plain lock and its scoped holder
#pragma once
#include <mutex>

namespace platform
{
// Not recursive: a thread that holds it must not take it again.
class Mutex
{
  public:
    void Lock() { mMutex.lock(); }
    void Unlock() { mMutex.unlock(); }
    bool TryLock() { return mMutex.try_lock(); }

  private:
    std::mutex mMutex;
};

// Holds the mutex for its scope.
class MutexLock
{
  public:
    explicit MutexLock(Mutex& mutex) : mMutex(mutex) { mMutex.Lock(); }
    ~MutexLock() { mMutex.Unlock(); }
    MutexLock(const MutexLock&) = delete;
    MutexLock& operator=(const MutexLock&) = delete;

  private:
    Mutex& mMutex;
};
} // namespace platform
