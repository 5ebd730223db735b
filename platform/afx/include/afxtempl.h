// Collection templates: CMap, a hash map with a fixed number of buckets
// chosen by InitHashTable, and CArray, a growable array.
#pragma once

#include "afx.h"

#include <new>
#include <stdlib.h>
#include <string.h>

// Hash of a key; the string forms hash the bytes up to the terminator.
template <class ARG_KEY> AFX_INLINE UINT AFXAPI HashKey(ARG_KEY key)
{
    // The shift drops the low four bits, so integer keys 0 to 15 all hash to 0 and 16 to 31 to 1.
    // Such keys share a bucket, and only the key comparison tells them apart.
    return static_cast<UINT>(((UINT_PTR)key) >> 4);
}
template <> AFX_INLINE UINT AFXAPI HashKey<LPCSTR>(LPCSTR key)
{
    UINT nHash = 0;
    // A null key hashes to 0 like an empty string, in step with the LPCSTR form of
    // CompareElements, which takes null for an empty text.
    if (key)
    {
        // Each step is nHash * 33 plus the byte, wrapping on overflow: "ab" gives 97, then 97 * 33
        // + 98 = 3299, which is bucket 1 of 17. Reading unsigned chars keeps bytes above 127 from
        // being sign-extended.
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p; ++p)
            nHash = (nHash << 5) + nHash + *p;
    }
    return nHash;
}
// Without this form a char* key would fall to the general template and hash its address instead of
// its text.
template <> AFX_INLINE UINT AFXAPI HashKey<LPSTR>(LPSTR key)
{
    return HashKey<LPCSTR>(key);
}
template <> AFX_INLINE UINT AFXAPI HashKey<const CString&>(const CString& key)
{
    return HashKey<LPCSTR>(key.GetString());
}
template <> AFX_INLINE UINT AFXAPI HashKey<CString>(CString key)
{
    return HashKey<LPCSTR>(key.GetString());
}

// GetAssocAt calls this only after the full hashes agree, so keys that compare equal must also
// hash equal; otherwise an existing entry is not found and operator[] adds a second one.
template <class TYPE, class ARG_TYPE>
AFX_INLINE BOOL AFXAPI CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2)
{
    return *pElement1 == *pElement2;
}
// String keys compare byte for byte, so case matters.
template <> AFX_INLINE BOOL AFXAPI CompareElements<CString, LPCSTR>(const CString* pElement1, const LPCSTR* pElement2)
{
    return strcmp(pElement1->GetString(), *pElement2 ? *pElement2 : "") == 0;
}
template <> AFX_INLINE BOOL AFXAPI CompareElements<CString, CString>(const CString* pElement1, const CString* pElement2)
{
    return strcmp(pElement1->GetString(), pElement2->GetString()) == 0;
}

// Entries live in blocks from malloc and never move; the buckets hold only pointers to them. A
// reference from operator[] and a POSITION therefore survive later insertions, and last until
// their own entry is removed or the map is emptied. The table is not resized as entries are added,
// so chains lengthen with the count: 1700 entries in 17 buckets average 100 each.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE> class CMap : public CObject
{
  protected:
    struct CAssoc
    {
        CAssoc* pNextFree; // only while on the free list
        UINT nHashValue;   // the full hash; its bucket is nHashValue % table size
        // Lets GetNextAssoc find the successor without a search; RemoveKey must renumber it
        // whenever entries shift.
        UINT nSlot;        // its place in the bucket
        KEY key;
        VALUE value;
    };
    // A bucket keeps the hashes of its entries side by side, so that a long
    // chain is scanned without touching an entry that does not match.
    struct CBucket
    {
        // pHashes[i] and ppAssocs[i] belong to the same entry. Both arrays have room for at least
        // nAlloc items, of which the first nCount are in use.
        UINT* pHashes;
        CAssoc** ppAssocs;
        UINT nCount;
        UINT nAlloc;
    };
    // Assocs come in blocks of m_nBlockSize.
    struct CBlock
    {
        // The CAssoc array follows this header in the same allocation, starting at AssocOffset().
        CBlock* pNext;
    };

  public:
    // Allocates nothing; the table and the first block come with the first insertion. A block size
    // of zero or less becomes 10, so a new block has at least one entry to hand out.
    explicit CMap(INT_PTR nBlockSize = 10)
        : m_pHashTable(nullptr), m_nHashTableSize(17), m_nCount(0), m_pFreeList(nullptr), m_pBlocks(nullptr),
          m_nBlockSize(nBlockSize > 0 ? nBlockSize : 10)
    {
    }
    ~CMap() override
    {
        RemoveAll();
    }

    INT_PTR GetCount() const
    {
        return m_nCount;
    }
    INT_PTR GetSize() const
    {
        return m_nCount;
    }
    BOOL IsEmpty() const
    {
        return m_nCount == 0;
    }
    UINT GetHashTableSize() const
    {
        return m_nHashTableSize;
    }

    // Sets the number of buckets; only while the map is empty.
    void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE)
    {
        ASSERT(m_nCount == 0);
        ASSERT(nHashSize > 0);
        if (m_nCount != 0 || nHashSize == 0)
            return;
        // FreeTable walks m_nHashTableSize buckets, so the old table has to go before the size
        // changes.
        FreeTable();
        m_nHashTableSize = nHashSize;
        if (bAllocNow)
            AllocTable();
    }

    // Unlike operator[], this adds nothing, and rValue keeps its old content when the key is
    // absent.
    BOOL Lookup(ARG_KEY key, VALUE& rValue) const
    {
        UINT nHash;
        CAssoc* pAssoc = GetAssocAt(key, nHash);
        if (!pAssoc)
            return FALSE;
        rValue = pAssoc->value;
        return TRUE;
    }

    // Adds the key with a value-initialized VALUE when it is absent, so a plain number starts at
    // 0; even a mere read through this operator can therefore enlarge the map.
    VALUE& operator[](ARG_KEY key)
    {
        UINT nHash;
        CAssoc* pAssoc = GetAssocAt(key, nHash);
        if (pAssoc)
            return pAssoc->value;
        if (!m_pHashTable)
            AllocTable();
        CBucket& bucket = m_pHashTable[nHash % m_nHashTableSize];
        if (bucket.nCount == bucket.nAlloc)
            GrowBucket(bucket);
        // The bucket has been grown before this call, so once the entry exists nothing further can
        // throw and leave it counted but in no bucket.
        pAssoc = NewAssoc(key);
        pAssoc->nHashValue = nHash;
        pAssoc->nSlot = bucket.nCount;
        bucket.pHashes[bucket.nCount] = nHash;
        bucket.ppAssocs[bucket.nCount] = pAssoc;
        ++bucket.nCount;
        return pAssoc->value;
    }

    void SetAt(ARG_KEY key, ARG_VALUE newValue)
    {
        (*this)[key] = newValue;
    }

    BOOL RemoveKey(ARG_KEY key)
    {
        UINT nHash;
        CAssoc* pAssoc = GetAssocAt(key, nHash);
        if (!pAssoc)
            return FALSE;
        // The later entries move up, so that an iteration standing on one of
        // them goes on from where it was.
        CBucket& bucket = m_pHashTable[nHash % m_nHashTableSize];
        const UINT nSlot = pAssoc->nSlot;
        // With five entries and nSlot 1, nAfter is 3: slots 2 to 4 move to 1 to 3, and the loop
        // below renumbers those three.
        const UINT nAfter = bucket.nCount - nSlot - 1;
        memmove(bucket.pHashes + nSlot, bucket.pHashes + nSlot + 1, nAfter * sizeof(UINT));
        memmove(bucket.ppAssocs + nSlot, bucket.ppAssocs + nSlot + 1, nAfter * sizeof(CAssoc*));
        --bucket.nCount;
        for (UINT i = nSlot; i < bucket.nCount; ++i)
            bucket.ppAssocs[i]->nSlot = i;
        // The bucket must have dropped the entry by now: if it was the last one, FreeAssoc calls
        // RemoveAll, which would otherwise destroy its key and value a second time.
        FreeAssoc(pAssoc);
        return TRUE;
    }

    // Destroys every entry; the bucket count stays.
    void RemoveAll()
    {
        if (m_pHashTable)
        {
            for (UINT n = 0; n < m_nHashTableSize; ++n)
            {
                CBucket& bucket = m_pHashTable[n];
                for (UINT i = 0; i < bucket.nCount; ++i)
                {
                    // Only entries listed in a bucket hold a constructed key and value; those on
                    // the free list are raw storage, so the blocks can be freed without visiting
                    // them.
                    bucket.ppAssocs[i]->key.~KEY();
                    bucket.ppAssocs[i]->value.~VALUE();
                }
            }
            FreeTable();
        }
        m_nCount = 0;
        // The free list runs through the blocks released below, so it must not outlive them.
        m_pFreeList = nullptr;
        while (m_pBlocks)
        {
            CBlock* pNext = m_pBlocks->pNext;
            free(m_pBlocks);
            m_pBlocks = pNext;
        }
    }

    POSITION GetStartPosition() const
    {
        if (m_nCount == 0 || !m_pHashTable)
            return nullptr;
        return reinterpret_cast<POSITION>(FirstFrom(0));
    }

    // The position names the entry to be returned next and is advanced before returning, so the
    // caller may remove the entry just received. Removing the one the position now names leaves it
    // dangling. It becomes null after the last entry.
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const
    {
        CAssoc* pAssoc = reinterpret_cast<CAssoc*>(rNextPosition);
        ASSERT(pAssoc);
        rKey = pAssoc->key;
        rValue = pAssoc->value;
        const UINT nBucket = pAssoc->nHashValue % m_nHashTableSize;
        const CBucket& bucket = m_pHashTable[nBucket];
        CAssoc* pNext = pAssoc->nSlot + 1 < bucket.nCount ? bucket.ppAssocs[pAssoc->nSlot + 1] : FirstFrom(nBucket + 1);
        rNextPosition = reinterpret_cast<POSITION>(pNext);
    }

  private:
    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;

    void AllocTable()
    {
        // Zeroed buckets are valid empty ones: the null arrays can go to realloc and free, and
        // nAlloc 0 makes GrowBucket start at 4.
        CBucket* p = static_cast<CBucket*>(calloc(m_nHashTableSize, sizeof(CBucket)));
        if (!p)
            AfxThrowMemoryException();
        m_pHashTable = p;
    }

    void FreeTable()
    {
        if (!m_pHashTable)
            return;
        for (UINT n = 0; n < m_nHashTableSize; ++n)
        {
            free(m_pHashTable[n].pHashes);
            free(m_pHashTable[n].ppAssocs);
        }
        free(m_pHashTable);
        m_pHashTable = nullptr;
    }

    static void GrowBucket(CBucket& bucket)
    {
        const UINT nAlloc = bucket.nAlloc ? bucket.nAlloc * 2 : 4;
        // The first test catches the doubling wrapping round, the second keeps the byte count of
        // the pointer array within a UINT.
        if (nAlloc < bucket.nAlloc || nAlloc > static_cast<UINT>(-1) / sizeof(CAssoc*))
            AfxThrowMemoryException();
        UINT* pHashes = static_cast<UINT*>(realloc(bucket.pHashes, nAlloc * sizeof(UINT)));
        if (!pHashes)
            AfxThrowMemoryException();
        // Stored at once because realloc may have released the old array. nAlloc rises only after
        // both arrays have grown, so a failure in between leaves the bucket usable at its old
        // capacity.
        bucket.pHashes = pHashes;
        CAssoc** ppAssocs = static_cast<CAssoc**>(realloc(bucket.ppAssocs, nAlloc * sizeof(CAssoc*)));
        if (!ppAssocs)
            AfxThrowMemoryException();
        bucket.ppAssocs = ppAssocs;
        bucket.nAlloc = nAlloc;
    }

    CAssoc* FirstFrom(UINT nBucket) const
    {
        for (; nBucket < m_nHashTableSize; ++nBucket)
        {
            if (m_pHashTable[nBucket].nCount)
                return m_pHashTable[nBucket].ppAssocs[0];
        }
        return nullptr;
    }

    CAssoc* GetAssocAt(ARG_KEY key, UINT& nHash) const
    {
        nHash = HashKey<ARG_KEY>(key);
        if (!m_pHashTable)
            return nullptr;
        const CBucket& bucket = m_pHashTable[nHash % m_nHashTableSize];
        for (UINT i = 0; i < bucket.nCount; ++i)
        {
            // Hashes 1 and 18 both fall in bucket 1 of 17, but the stored full hashes differ, so
            // the keys are not compared.
            if (bucket.pHashes[i] == nHash && CompareElements(&bucket.ppAssocs[i]->key, &key))
                return bucket.ppAssocs[i];
        }
        return nullptr;
    }

    CAssoc* NewAssoc(ARG_KEY key)
    {
        if (!m_pFreeList)
        {
            const size_t nAssocs = static_cast<size_t>(m_nBlockSize);
            CBlock* pBlock = static_cast<CBlock*>(malloc(AssocOffset() + nAssocs * sizeof(CAssoc)));
            if (!pBlock)
                AfxThrowMemoryException();
            pBlock->pNext = m_pBlocks;
            m_pBlocks = pBlock;
            CAssoc* pFirst = reinterpret_cast<CAssoc*>(reinterpret_cast<BYTE*>(pBlock) + AssocOffset());
            // Linking from the last entry back to the first leaves pFirst[0] at the head, so
            // entries are handed out in address order.
            for (size_t i = nAssocs; i-- > 0;)
            {
                pFirst[i].pNextFree = m_pFreeList;
                m_pFreeList = &pFirst[i];
            }
        }
        CAssoc* pAssoc = m_pFreeList;
        CAssoc* pNextFree = pAssoc->pNextFree;
        ::new (static_cast<void*>(&pAssoc->key)) KEY(key);
        try
        {
            ::new (static_cast<void*>(&pAssoc->value)) VALUE();
        }
        catch (...)
        {
            pAssoc->key.~KEY();
            throw;
        }
        // The entry leaves the free list only after both constructors have succeeded; if one
        // throws, it is still listed and the count is unchanged.
        m_pFreeList = pNextFree;
        ++m_nCount;
        return pAssoc;
    }

    void FreeAssoc(CAssoc* pAssoc)
    {
        pAssoc->key.~KEY();
        pAssoc->value.~VALUE();
        pAssoc->pNextFree = m_pFreeList;
        m_pFreeList = pAssoc;
        // An emptied map gives back its table and blocks; the next insertion allocates them again
        // with the same bucket count.
        if (--m_nCount == 0)
            RemoveAll();
    }

    static constexpr size_t AssocOffset()
    {
        // Rounds the header size up to the alignment of CAssoc: an 8-byte header stays 8 for
        // alignment 8 and becomes 16 for alignment 16.
        return (sizeof(CBlock) + alignof(CAssoc) - 1) / alignof(CAssoc) * alignof(CAssoc);
    }

    CBucket* m_pHashTable;
    UINT m_nHashTableSize;
    INT_PTR m_nCount;
    CAssoc* m_pFreeList;
    CBlock* m_pBlocks;
    INT_PTR m_nBlockSize;
};
