// Loads a project of 100,000 local tags and 1,000 scripts of 1 KiB from a
// memory file and builds its local values; the floor is copying the same
// bytes into a new buffer. Prints the median of several runs and the ratio.
#include "projectfixture.h"

#include <algorithm>
#include <chrono>
#include <malloc.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <vector>

namespace
{
const int kTags = 100000;
const int kScripts = 1000;
const int kRuns = 15;

typedef std::chrono::steady_clock Clock;

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

size_t HeapInUse()
{
    struct mallinfo2 mi = mallinfo2();
    return mi.uordblks + mi.hblkhd;
}

qnfix::Bytes MakeProject()
{
    CProjectData project;
    project.m_header1 = "bench";
    std::vector<BYTE> blob(1024);
    for (size_t i = 0; i < blob.size(); ++i)
        blob[i] = static_cast<BYTE>(i * 31);
    for (int i = 0; i < kScripts; ++i)
    {
        CString name;
        name.Format("script%04d", i);
        qnfix::AddScript(project, name, "on_timer", -1, 0, "", blob.data(), static_cast<int32_t>(blob.size()));
    }
    static const char* const kInitial[] = {"", "1", "-12345", "1.5", "9000000000", "2.718281828", "text value", "blob"};
    for (int i = 0; i < kTags; ++i)
    {
        CString name;
        name.Format("AREA%02d.UNIT%03d.TAG%05d", i % 50, i % 997, i);
        const int8_t type = static_cast<int8_t>(1 + i % 7);
        t_localtag row = qnfix::MakeRow(name, type, kInitial[type], "description of the tag", "unit");
        project.m_localTags.Append(&row);
    }
    project.m_dbConArgs.m_entries[0] = qnfix::MakeEntry("127.0.0.1", "u", "", 8000);
    project.m_dbConArgs.m_count = 1;
    return qnfix::StoreProject(project);
}
} // namespace

int main()
{
    const qnfix::Bytes bytes = MakeProject();
    const size_t size = bytes.size();
    std::vector<double> copyMs, loadMs, buildMs;
    size_t heapAfterLoad = 0, heapAfterBuild = 0;
    const size_t heapBase = HeapInUse();
    for (int run = 0; run < kRuns; ++run)
    {
        // Floor: the same bytes copied into a new buffer.
        Clock::time_point t0 = Clock::now();
        BYTE* copy = static_cast<BYTE*>(malloc(size));
        memcpy(copy, bytes.data(), size);
        Clock::time_point t1 = Clock::now();
        if (copy[size / 2] != bytes[size / 2])
            return 1;
        free(copy);
        copyMs.push_back(Ms(t1 - t0));

        CMemFile file(const_cast<BYTE*>(bytes.data()), static_cast<UINT>(size));
        CProjectData* project = new CProjectData;
        t0 = Clock::now();
        int rc = project->Load(&file);
        t1 = Clock::now();
        heapAfterLoad = HeapInUse() - heapBase;
        project->BuildLocalValues(project->m_localTags);
        Clock::time_point t2 = Clock::now();
        heapAfterBuild = HeapInUse() - heapBase;
        if (rc != 0 || project->m_localTags.GetCount() != kTags || project->m_globalScripts.GetCount() != kScripts ||
            project->m_numericValues.GetCount() + project->m_textValues.GetCount() != kTags)
        {
            fprintf(stderr, "load failed\n");
            return 1;
        }
        delete project;
        loadMs.push_back(Ms(t1 - t0));
        buildMs.push_back(Ms(t2 - t1));
    }
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    const double copy = Median(copyMs), load = Median(loadMs), build = Median(buildMs);
    printf("project file: %zu bytes (%d tags, %d scripts of 1 KiB), median of %d runs\n", size, kTags, kScripts, kRuns);
    printf("copy (floor):        %8.2f ms\n", copy);
    printf("Load:                %8.2f ms   %5.2fx the copy\n", load, load / copy);
    printf("BuildLocalValues:    %8.2f ms   %5.2fx the copy\n", build, build / copy);
    printf("Load + build:        %8.2f ms   %5.2fx the copy\n", load + build, (load + build) / copy);
    printf("heap after Load:     %8.1f MiB (file %.1f MiB)\n", heapAfterLoad / 1048576.0, size / 1048576.0);
    printf("heap after build:    %8.1f MiB\n", heapAfterBuild / 1048576.0);
    printf("peak RSS:            %8.1f MiB\n", ru.ru_maxrss / 1024.0);
    return 0;
}
