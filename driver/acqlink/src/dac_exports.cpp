// The exports the database server binds by name. Every call finds its
// instance under the registry mutex and works on it outside the mutex.
#include "acqlink.h"
#include "opcuadrv.h"
#include "wz_handle.h"

#define DAC_EXPORT extern "C" __attribute__((visibility("default")))

// Built after the allocator (whose initialiser runs first) and destroyed
// before it, so that instances still registered free into a live allocator.
wz::Handle<COpcUaDrv> g_dachandls(1024, 1024, 2048);

DAC_EXPORT int dac_getversion()
{
    return 500;
}

DAC_EXPORT int dac_create(const char* name, const char* cfgfile, dac_log_fn log, void* loguser, dac_values_fn values,
                          void* valuesuser, dac_objects_fn objects, void* objectsuser, uint64_t param1, uint64_t param2)
{
    auto* drv = new (std::nothrow) COpcUaDrv();
    if (!drv)
        return -1;
    int h = g_dachandls.NewHandle(drv);
    if (h < 0)
    {
        delete drv;
        return -1;
    }
    if (!drv->Init(name, cfgfile, log, loguser, values, valuesuser, objects, objectsuser, param1, param2))
    {
        g_dachandls.DelHandle(h);
        return -1;
    }
    return h;
}

DAC_EXPORT void dac_destroy(int handle)
{
    g_dachandls.DelHandle(handle);
}

DAC_EXPORT int dac_start(int handle)
{
    COpcUaDrv* drv = g_dachandls.Get(handle);
    return drv ? drv->StartDrv() : -1;
}

DAC_EXPORT int dac_stop(int handle)
{
    COpcUaDrv* drv = g_dachandls.Get(handle);
    return drv ? drv->StopDrv() : -1;
}

DAC_EXPORT bool dac_isrun(int handle)
{
    COpcUaDrv* drv = g_dachandls.Get(handle);
    return drv && drv->IsConnected();
}

DAC_EXPORT int dac_getinfo(int handle, char* buffer, size_t* length)
{
    COpcUaDrv* drv = g_dachandls.Get(handle);
    return drv ? drv->getinfo(buffer, length) : -1;
}

DAC_EXPORT int dac_getalltags(int handle, dac_tag_fn callback, void* user)
{
    COpcUaDrv* drv = g_dachandls.Get(handle);
    return drv ? drv->GetAllTags(callback, user) : -1;
}

DAC_EXPORT int dac_getalltagsex(int handle, dac_tagex_fn callback, void* user)
{
    COpcUaDrv* drv = g_dachandls.Get(handle);
    return drv ? drv->GetAllTagsEx(callback, user) : -1;
}

DAC_EXPORT int dac_devicewriteval(int handle, rec_tagval* record)
{
    COpcUaDrv* drv = g_dachandls.Get(handle);
    if (!drv)
        return -1;
    return record ? drv->WriteVal(record) : 2;
}

DAC_EXPORT int dac_devicewriteobj(int handle, rec_tagobj* record)
{
    COpcUaDrv* drv = g_dachandls.Get(handle);
    if (!drv)
        return -1;
    return record ? drv->WriteObj(record) : 2;
}
