/*
 * Lets the user choose a tag through a picker library and copies the choice into a tag record, and
 * sets up the dialog for adding a tag or showing its properties.
 */
#include "tagpick.h"

#include "safeload.h"

#include <string.h>

namespace
{

// At most N - 1 bytes of a text that need not be terminated in its array.
template <size_t N, size_t M> void CopyCut(char (&dst)[N], const char (&src)[M])
{
    // Takes a source without a terminator as well: 80 full bytes going into an array of 32 give n
    // = 80, cut to 31, and the last byte becomes zero.
    size_t n = strnlen(src, M);
    if (n > N - 1)
        n = N - 1;
    memcpy(dst, src, n);
    memset(dst + n, 0, N - n);
}

} // namespace

BOOL PickTag(HWND hEngineWnd, t_zeltag* tag, PlugTagRecord* record, HWND hNameEdit, const char* library)
{
    if (!tag || !record)
        return FALSE;
    // Through the safe loader: never a tagpicker.dll planted in the
    // current folder.
    CLibrary lib(QnLoadLibrary(library));
    if (!lib.Get())
        return FALSE;
    PFN_ZD_SELTAG pick =
        reinterpret_cast<PFN_ZD_SELTAG>(reinterpret_cast<void (*)()>(::GetProcAddress(lib.Get(), "zd_seltag")));
    if (!pick)
        return FALSE;
    // The record is written only after the picker has answered nonzero, so until then each early
    // return leaves it as it was.
    if (!pick(tag, hEngineWnd, 0, 0, -1))
        return FALSE;
    CopyCut(record->name, tag->name);
    CopyCut(record->description, tag->description);
    CopyCut(record->unit, tag->unit);
    const char* type = GetTagTypeName(tag->type);
    memset(record->typeName, 0, sizeof record->typeName);
    // strncpy adds no terminator when it cuts, so the cleared last byte provides it.
    strncpy(record->typeName, type, sizeof record->typeName - 1);
    if (hNameEdit)
        ::SetWindowTextA(hNameEdit, record->name);
    return TRUE;
}

void SetTagDialogMode(CWnd* pDlg, BOOL bAddMode, CWnd* pNameEdit, CWnd* pPickButton)
{
    if (bAddMode)
    {
        pDlg->SetWindowText("添加标签");
        return;
    }
    pDlg->SetWindowText("标签属性");
    pNameEdit->EnableWindow(FALSE);
    pPickButton->EnableWindow(FALSE);
}
