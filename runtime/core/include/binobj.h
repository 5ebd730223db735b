// A blob of bytes in plain heap memory, serialisable through the class
// library. A blob holds 1 to 0x3fffff bytes; the empty blob has no data.
#pragma once

#include "afx.h"

#include <stdint.h>

class CBinObj : public CObject
{
    DECLARE_SERIAL(CBinObj)
  public:
    enum
    {
        kMaxSize = 0x3fffff
    };

    CBinObj();
    ~CBinObj() override;

    void Serialize(CArchive& ar) override;

    // Copies n bytes; a size outside 1..kMaxSize, or no memory, leaves the
    // empty blob. false when the bytes were not taken.
    bool SetData(const void* p, int32_t n);
    void Free();

    void* m_data;
    int32_t m_size;
};
