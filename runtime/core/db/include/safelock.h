// Locks of the database binding: a critical section behind the sync-object
// interface, and the scoped lock that every locked operation uses.
#pragma once

#ifdef _WIN32
#include <windows.h>
#else
#include <mutex>
#endif

class CDbSyncObject
{
  public:
    virtual ~CDbSyncObject() = default;
    virtual bool Lock() = 0;
    virtual bool Unlock() = 0;
};

// Recursive for its owning thread, as a critical section is. The portable
// form lets the SOE queue run under the native sanitizers as well.
class CDbCriticalSection : public CDbSyncObject
{
  public:
    CDbCriticalSection()
    {
#ifdef _WIN32
        ::InitializeCriticalSection(&m_cs);
#endif
    }
    ~CDbCriticalSection() override
    {
#ifdef _WIN32
        ::DeleteCriticalSection(&m_cs);
#endif
    }
    CDbCriticalSection(const CDbCriticalSection&) = delete;
    CDbCriticalSection& operator=(const CDbCriticalSection&) = delete;
    bool Lock() override
    {
#ifdef _WIN32
        ::EnterCriticalSection(&m_cs);
#else
        m_mutex.lock();
#endif
        return true;
    }
    bool Unlock() override
    {
#ifdef _WIN32
        ::LeaveCriticalSection(&m_cs);
#else
        m_mutex.unlock();
#endif
        return true;
    }

  private:
#ifdef _WIN32
    CRITICAL_SECTION m_cs;
#else
    std::recursive_mutex m_mutex;
#endif
};

// Enters the lock when made and leaves it on every path out of its scope.
class CSafeLock
{
  public:
    explicit CSafeLock(CDbSyncObject* object) : m_object(object)
    {
        if (m_object)
            m_object->Lock();
    }
    virtual ~CSafeLock()
    {
        if (m_object)
            m_object->Unlock();
    }
    CSafeLock(const CSafeLock&) = delete;
    CSafeLock& operator=(const CSafeLock&) = delete;

  private:
    CDbSyncObject* m_object;
};
