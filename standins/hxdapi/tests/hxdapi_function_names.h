// The 45 exported functions of the client library in table order, as a test
// oracle written by hand: the exports test and the binding test both check
// against it, never against the binding's own list.
#pragma once

const char* const kHxdApiFunctionNames[] = {
    "ZB_Create",         "ZB_setslavedb",     "ZB_setmessagenotify",
    "ZB_Destory",        "ZB_Connect",        "ZB_ConnectAsyn",
    "ZB_DisConnnect",    "ZB_IsConnnect",     "ZB_OptAddAct",
    "ZB_OptAddOpt",      "ZB_OptDelAct",      "ZB_OptDelOpt",
    "ZB_OptModPass",     "ZB_OptGetActors",   "ZB_OptGetOperators",
    "ZB_TagInport",      "ZB_TagGetAttr",     "ZB_TagQuery",
    "ZB_TagDel",         "ZB_WriteReal",      "ZB_WriteHis",
    "ZB_WriteRealVar",   "ZB_WriteHisVar",    "ZB_ReadReal",
    "ZB_ReadRealVar",    "ZB_ReadRealVars",   "ZB_ReadHis",
    "ZB_ReadHis_EX",     "ZB_ReadHisVar",     "ZB_GetHisSum",
    "ZB_GetHisSumExp",   "ZB_GetHisSum_EX",   "ZB_ReadOrigHis",
    "ZB_QueryHisExp",    "ZB_CountHisExp",    "ZB_CountKstAct",
    "ZB_writedeviceval", "ZB_writedeviceobj", "SOE_Write",
    "SOE_UpdateWrite",   "SOE_subscription",  "SOE_subscription_setfun",
    "ZB_manual_set",     "ZB_manual_del",     "Heart_TestConnect",
};
static_assert(sizeof(kHxdApiFunctionNames) / sizeof(kHxdApiFunctionNames[0]) == 45, "the table has 45 functions");
