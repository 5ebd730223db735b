// hxdapi.dll, the stand-in real-time database client: the 45 client
// functions (__stdcall, exported under their plain names) and the test hooks.
// Callers bind the functions by name; this header gives their types.
#pragma once

#include <stdint.h>

#include "soeevent.h"
#include "tagrecords.h"

#ifndef HXDAPI_CALL
#define HXDAPI_CALL __stdcall
#endif

extern "C"
{
    // The two callbacks use the C calling convention.
    typedef void (*ZB_MessageNotifyFn)(int code, int reserved, void* user);
    typedef void (*SOE_RecordsFn)(t_soeevent* records, int count, void* user);

    int HXDAPI_CALL ZB_Create();
    int HXDAPI_CALL ZB_setslavedb(int h, const char* host, int port, const char* user, const char* password);
    int HXDAPI_CALL ZB_setmessagenotify(int h, ZB_MessageNotifyFn fn, void* user);
    int HXDAPI_CALL ZB_Destory(int h);
    int HXDAPI_CALL ZB_Connect(int h, const char* host, int port, const char* user, const char* password);
    int HXDAPI_CALL ZB_ConnectAsyn(int h, const char* host, int port, const char* user, const char* password);
    int HXDAPI_CALL ZB_DisConnnect(int h);
    int HXDAPI_CALL ZB_IsConnnect(int h, int* connected);
    int HXDAPI_CALL ZB_OptAddAct(int h, void* rec);
    int HXDAPI_CALL ZB_OptAddOpt(int h, void* rec);
    int HXDAPI_CALL ZB_OptDelAct(int h, void* rec);
    int HXDAPI_CALL ZB_OptDelOpt(int h, void* rec);
    int HXDAPI_CALL ZB_OptModPass(int h, void* rec);
    int HXDAPI_CALL ZB_OptGetActors(int h, void* out, int capacity, int* count);
    int HXDAPI_CALL ZB_OptGetOperators(int h, void* out, int capacity, int* count);
    int HXDAPI_CALL ZB_TagInport(int h, void* recs, int count);
    int HXDAPI_CALL ZB_TagGetAttr(int h, t_zeltag* rec);
    int HXDAPI_CALL ZB_TagQuery(int h, const char* prefix, int first, t_zeltag* out, int capacity, int* count,
                                int reserved);
    int HXDAPI_CALL ZB_TagDel(int h, const char* name);
    int HXDAPI_CALL ZB_WriteReal(int h, const rec_tagval* recs, int count);
    int HXDAPI_CALL ZB_WriteHis(int h, const rec_tagval* recs, int count);
    int HXDAPI_CALL ZB_WriteRealVar(int h, const char* name, int type, uint32_t word, int64_t time, int quality,
                                    const void* data, int length);
    int HXDAPI_CALL ZB_WriteHisVar(int h, const rec_tagobj* recs, int count);
    int HXDAPI_CALL ZB_ReadReal(int h, rec_tagval* recs, int count);
    int HXDAPI_CALL ZB_ReadRealVar(int h, rec_tagobj* rec, int reserved);
    int HXDAPI_CALL ZB_ReadRealVars(int h, rec_tagobj* recs, int count);
    int HXDAPI_CALL ZB_ReadHis(int h, const char* name, int64_t start, int64_t end, int64_t step, int mode,
                               CBaseVal* buffer, int capacity, int* count, int* flag);
    int HXDAPI_CALL ZB_ReadHis_EX(int h, rec_tagval* recs, int64_t time, int count);
    int HXDAPI_CALL ZB_ReadHisVar(int h, void* rec, int64_t time, int a, int b);
    int HXDAPI_CALL ZB_GetHisSum(int h, void* rec, int64_t start, int64_t end, int a, int b, int c, int d, int e);
    int HXDAPI_CALL ZB_GetHisSumExp(int h, void* rec, int a, int64_t start, int64_t end, int b, int c, int d, int e,
                                    int f);
    int HXDAPI_CALL ZB_GetHisSum_EX(int h, void* rec, int64_t start, int64_t end, int64_t step, int a, int b, int c);
    int HXDAPI_CALL ZB_ReadOrigHis(int h, void* rec, int64_t time, int a, int b);
    int HXDAPI_CALL ZB_QueryHisExp(int h, void* rec, int a, int64_t start, int64_t end, int64_t step, int b, int c,
                                   int d, int e, int f);
    int HXDAPI_CALL ZB_CountHisExp(int h, void* rec, int a, int64_t start, int64_t end, int b, int c);
    int HXDAPI_CALL ZB_CountKstAct(int h, void* rec, int64_t start, int64_t end, int a, int b, int c, int d);
    int HXDAPI_CALL ZB_writedeviceval(int h, const rec_tagval* rec);
    int HXDAPI_CALL ZB_writedeviceobj(int h, const rec_tagobj* rec);
    int HXDAPI_CALL SOE_Write(int h, const t_soeevent* rec);
    int HXDAPI_CALL SOE_UpdateWrite(int h, const t_soeevent* rec);
    int HXDAPI_CALL SOE_subscription(int h, int mode);
    int HXDAPI_CALL SOE_subscription_setfun(int h, SOE_RecordsFn fn, void* user);
    int HXDAPI_CALL ZB_manual_set(int h, const rec_tagval* rec);
    int HXDAPI_CALL ZB_manual_del(int h, const char* name);
    int HXDAPI_CALL Heart_TestConnect(int h);

    // Test hooks. They act on every client of the process.
    void HXDAPI_CALL HxdTest_Reset();
    void HXDAPI_CALL HxdTest_SetClock(int64_t stamp);
    void HXDAPI_CALL HxdTest_DropConnection(int code);
    void HXDAPI_CALL HxdTest_RestoreConnection();
    int HXDAPI_CALL HxdTest_InjectSoe(const t_soeevent* recs, int count);
    int HXDAPI_CALL HxdTest_GenerateSoe(int count);
    int HXDAPI_CALL HxdTest_SetValue(const char* name, double value, int quality);
    void HXDAPI_CALL HxdTest_FailFunction(const char* function, int code);
    void HXDAPI_CALL HxdTest_BlockFunction(const char* function, int blocked);
    int HXDAPI_CALL HxdTest_CallCount(const char* function);
    int HXDAPI_CALL HxdTest_LastArgs(const char* function, int64_t* args, int capacity);
    int HXDAPI_CALL HxdTest_ConnectedHost(int h, char* host, int size);
    int HXDAPI_CALL HxdTest_PendingSoe();
}
