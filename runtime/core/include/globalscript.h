// One global script of the project. The runtime never evaluates it: the
// engine receives the whole list.
#pragma once

#include "afx.h"
#include "binobj.h"

#include <stdint.h>

// Serialize is its one virtual operation; the list's owner deletes scripts
// by their own type, so the destructor need not be virtual.
class CGlobalScript final
{
  public:
    CGlobalScript();
    ~CGlobalScript() = default;
    CGlobalScript(const CGlobalScript&) = delete;
    CGlobalScript& operator=(const CGlobalScript&) = delete;

    virtual void Serialize(CArchive& ar);

    CString m_text1;
    CString m_text2;
    CBinObj m_blob;
    int32_t m_number1;
    int32_t m_number2;
    CString m_text3;
};
