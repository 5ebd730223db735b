// Arbitrary bytes as a project file: Load either returns a result or raises
// the archive's exception, and never reads out of bounds or leaks.
#include "projectdata.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x7FFFFFFF)
        return 0;
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.empty() ? nullptr : bytes.data(), static_cast<UINT>(bytes.size()));
    CProjectData project;
    try
    {
        if (project.Load(&file) == CProjectData::loadOk)
            project.BuildLocalValues(project.m_localTags);
    }
    catch (CException* e)
    {
        e->Delete();
    }
    return 0;
}
