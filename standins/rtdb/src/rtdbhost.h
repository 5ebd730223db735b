// The stand-in database server: binds libacqlink.so by name as the real
// server does, prints every callback as a JSON line and turns command lines
// into calls of the exports.
#pragma once

#include <stdint.h>
#include <stdio.h>

#include <map>
#include <mutex>
#include <string>

#include "acqlib.h"

class CRtdbHost
{
  public:
    explicit CRtdbHost(FILE* out);
    ~CRtdbHost();
    CRtdbHost(const CRtdbHost&) = delete;
    CRtdbHost& operator=(const CRtdbHost&) = delete;

    // dlopen and bind the 11 exports; false with a message on failure.
    bool Load(const char* path, std::string& error);
    // dac_create and, when start, dac_start; the handle or -1.
    int Create(const std::string& name, const std::string& ini, bool start);
    // One command line; false for "quit".
    bool Command(const std::string& line);
    // Destroys every instance still created.
    void DestroyAll();

    // One JSON line, written whole.
    void Emit(const std::string& json);

  private:
    static int OnLog(const char* name, int level, const char* text, bool flag, void* user);
    static int OnValues(rec_tagval* recs, int count, void* user);
    static int OnObjects(rec_tagobj* recs, int count, void* user);
    static bool OnTag(const char* name, int type, int access, void* user);
    static bool OnTagEx(const char* name, int type, int access, const char* t1, const char* t2, void* user);

    void Reply(const std::string& cmd, const std::string& fields);
    int HandleOf(const std::string& name) const;

    FILE* m_out;
    std::mutex m_outlock;
    CAcqLib m_dac;
    std::map<std::string, int> m_handles;
};

// JSON string literal of a UTF-8 text (quotes included).
std::string JsonString(const char* text, size_t length);
std::string JsonString(const std::string& text);
