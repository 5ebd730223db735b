// libacqlink.so bound by name, as the database server binds it (the stand-in
// and the tests that load the library in process).
#pragma once

#include <dlfcn.h>

#include "acqlink.h"

struct CAcqLib
{
    void* handle = nullptr;
    decltype(&dac_getversion) getversion = nullptr;
    decltype(&dac_create) create = nullptr;
    decltype(&dac_destroy) destroy = nullptr;
    decltype(&dac_start) start = nullptr;
    decltype(&dac_stop) stop = nullptr;
    decltype(&dac_isrun) isrun = nullptr;
    decltype(&dac_getinfo) getinfo = nullptr;
    decltype(&dac_getalltags) getalltags = nullptr;
    decltype(&dac_getalltagsex) getalltagsex = nullptr;
    decltype(&dac_devicewriteval) devicewriteval = nullptr;
    decltype(&dac_devicewriteobj) devicewriteobj = nullptr;

    bool Load(const char* path)
    {
        handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return false;
        return Bind(getversion, "dac_getversion") && Bind(create, "dac_create") && Bind(destroy, "dac_destroy") &&
               Bind(start, "dac_start") && Bind(stop, "dac_stop") && Bind(isrun, "dac_isrun") &&
               Bind(getinfo, "dac_getinfo") && Bind(getalltags, "dac_getalltags") &&
               Bind(getalltagsex, "dac_getalltagsex") && Bind(devicewriteval, "dac_devicewriteval") &&
               Bind(devicewriteobj, "dac_devicewriteobj");
    }
    void Unload()
    {
        if (handle)
            dlclose(handle);
        handle = nullptr;
    }

  private:
    template <class F> bool Bind(F& f, const char* name)
    {
        f = reinterpret_cast<F>(dlsym(handle, name));
        return f != nullptr;
    }
};
