// Locks of the database binding: a critical section behind the sync-object
// interface, and the scoped lock that every locked operation uses.
#pragma once

#include <windows.h>

class CDbSyncObject
{
  public:
    virtual ~CDbSyncObject() = default;
    virtual BOOL Lock() = 0;
    virtual BOOL Unlock() = 0;
};

// Recursive for its owning thread, as a critical section is.
class CDbCriticalSection : public CDbSyncObject
{
  public:
    CDbCriticalSection()
    {
        ::InitializeCriticalSection(&m_cs);
    }
    ~CDbCriticalSection() override
    {
        ::DeleteCriticalSection(&m_cs);
    }
    CDbCriticalSection(const CDbCriticalSection&) = delete;
    CDbCriticalSection& operator=(const CDbCriticalSection&) = delete;
    BOOL Lock() override
    {
        ::EnterCriticalSection(&m_cs);
        return TRUE;
    }
    BOOL Unlock() override
    {
        ::LeaveCriticalSection(&m_cs);
        return TRUE;
    }

  private:
    CRITICAL_SECTION m_cs;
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
