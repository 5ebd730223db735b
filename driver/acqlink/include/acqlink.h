// The driver's C interface, as the real-time database server binds it by
// name from libacqlink.so.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "tagrecords.h"

extern "C"
{
    // Status codes of the exports.
    enum
    {
        DAC_UNKNOWN = -1, // unknown handle or failed creation
        DAC_OK = 0,
        DAC_FAILED = 1,  // not queued: the write queue is full
        DAC_BADTYPE = 2, // bad type or length, or the tag is not writable
        DAC_NOTAG = 3,   // no such tag in the tag table
    };

    typedef int (*dac_log_fn)(const char* name, int level, const char* text, bool flag, void* user);
    typedef int (*dac_values_fn)(rec_tagval* records, int count, void* user);
    typedef int (*dac_objects_fn)(rec_tagobj* records, int count, void* user);
    typedef bool (*dac_tag_fn)(const char* name, int type, int access, void* user);
    typedef bool (*dac_tagex_fn)(const char* name, int type, int access, const char* text1, const char* text2,
                                 void* user);

    int dac_getversion();
    int dac_create(const char* name, const char* cfgfile, dac_log_fn log, void* loguser, dac_values_fn values,
                   void* valuesuser, dac_objects_fn objects, void* objectsuser, uint64_t param1, uint64_t param2);
    void dac_destroy(int handle);
    int dac_start(int handle);
    int dac_stop(int handle);
    bool dac_isrun(int handle);
    int dac_getinfo(int handle, char* buffer, size_t* length);
    int dac_getalltags(int handle, dac_tag_fn callback, void* user);
    int dac_getalltagsex(int handle, dac_tagex_fn callback, void* user);
    int dac_devicewriteval(int handle, rec_tagval* record);
    int dac_devicewriteobj(int handle, rec_tagobj* record);
}
