// demo_project DESCRIPTION.gbk OUTPUT.qnp: the sample's project file from its
// description (qnpmake's format), already converted to GBK by the build, so
// that the Windows build needs no host program.
#include "projectfixture.h"

#include <stdio.h>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: demo_project DESCRIPTION.gbk OUTPUT.qnp\n");
        return 2;
    }
    std::string text;
    FILE* in = fopen(argv[1], "rb");
    if (!in)
    {
        fprintf(stderr, "demo_project: cannot read %s\n", argv[1]);
        return 1;
    }
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, in)) > 0;)
        text.append(buf, n);
    fclose(in);
    try
    {
        CProjectData project;
        uint32_t version = 0;
        CString error;
        if (!qnfix::ParseDescription(text.c_str(), project, version, error))
        {
            fprintf(stderr, "demo_project: %s: %s\n", argv[1], error.GetString());
            return 1;
        }
        qnfix::Bytes bytes = qnfix::StoreProject(project, version);
        FILE* out = fopen(argv[2], "wb");
        if (!out || fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
        {
            fprintf(stderr, "demo_project: cannot write %s\n", argv[2]);
            if (out)
                fclose(out);
            return 1;
        }
        return fclose(out) == 0 ? 0 : 1;
    }
    catch (CException* e)
    {
        e->Delete();
        fprintf(stderr, "demo_project: cannot build the project\n");
        return 1;
    }
}
