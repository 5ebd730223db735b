// Text conversion inside the class library.
#pragma once

#include "afx.h"

// UTF-16 text in the narrow code page of the running thread (GBK on Linux);
// a character the code page lacks becomes '?'.
void AfxWideToNarrow(const WCHAR* lpw, int nChars, CString& strOut);
