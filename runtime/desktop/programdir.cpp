#include "programdir.h"

#include <stdlib.h>
#include <windows.h>

CString GetProgramDir()
{
    char path[MAX_PATH + 1] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    char drive[_MAX_DRIVE] = {}, dir[_MAX_DIR] = {}, name[_MAX_FNAME] = {}, ext[_MAX_EXT] = {};
    _splitpath(path, drive, dir, name, ext);
    CString folder = CString(drive) + dir;
    if (folder.IsEmpty() || folder[folder.GetLength() - 1] != '\\')
        folder += "\\";
    return folder;
}
