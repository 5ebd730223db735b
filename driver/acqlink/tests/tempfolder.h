// A temporary folder of small fixture files, removed with its files when the
// object goes.
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <vector>

class CTempFolder
{
  public:
    CTempFolder()
    {
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/acqlink.XXXXXX";
        m_path = mkdtemp(tmpl);
        m_path += "/";
    }
    ~CTempFolder()
    {
        // rmdir removes only an empty folder, so the files go first. Whatever a test creates here
        // without Write it has to remove itself.
        for (const std::string& f : m_files)
            unlink(f.c_str());
        rmdir(m_path.c_str());
    }
    // A copy would remove the same folder a second time.
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    std::string Write(const std::string& name, const std::string& bytes)
    {
        std::string path = m_path + name;
        FILE* fp = fopen(path.c_str(), "wb");
        fwrite(bytes.data(), 1, bytes.size(), fp);
        fclose(fp);
        m_files.push_back(path);
        return path;
    }
    // Ends with '/'.
    const std::string& Path() const
    {
        return m_path;
    }

  private:
    std::string m_path;
    std::vector<std::string> m_files;
};
