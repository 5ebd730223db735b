// The control's URL texts: picture URLs in UTF-8 with percent-encoding,
// the picture folder beside the project file, and the site lock's origin
// comparison. Portable, so that the tables also run natively.
#pragma once

#include "afx.h"

// GBK text to UTF-8, then PercentEncode. A double-byte character (a lead
// byte of the code page and its trail) becomes its UTF-8 bytes; a lead byte
// without a trail (at the end, or before a byte that cannot follow it)
// becomes '?', the code page's default character. Never reads past the
// terminator.
CString EncodeUrl(LPCSTR lpszText);
// Letters and digits as they are, white space as %20, bytes from 0x80 as
// %XX (upper case), every other byte as it is.
CString PercentEncode(LPCSTR lpszText);
// The folder view/ beside the project file: backslashes become '/', walking
// by characters; the prefix up to the last separator (none, or only the
// first character: "view/").
CString PictureBaseUrl(LPCSTR lpszProjectUrl);
// Whether url has the scheme, host and port of pageUrl (scheme and host
// without regard to case; a port left out is the scheme's own).
bool SameOrigin(LPCSTR lpszUrl, LPCSTR lpszPageUrl);

// The GBK lead bytes (0x81 to 0xFE).
inline bool IsGbkLeadByte(unsigned char c)
{
    return c >= 0x81 && c <= 0xFE;
}
