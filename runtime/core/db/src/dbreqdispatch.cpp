#include "dbreqdispatch.h"

#include <string.h>

namespace
{

// Codes whose answer reads nothing from the argument block.
bool NeedsNoArgs(uint32_t type)
{
    return type == REQ_HEART_TESTCONNECT || type == REQ_ISCONNECTED;
}

// Codes 2912 and 2914-2917 are not handled.
bool IsHandled(uint32_t type)
{
    return (type >= REQ_TAGGETATTR && type <= REQ_SOE_WRITE) || type == REQ_SOE_POP ||
           (type >= REQ_HEART_TESTCONNECT && type <= REQ_MANUAL_DEL);
}

} // namespace

LRESULT CDbReqDispatch::Dispatch(WPARAM wParam, LPARAM lParam)
{
    if (!m_api)
        return 0;
    t_runctrlreq* req = RunCtrlReceive(wParam, lParam);
    if (!req)
        return 0;
    // Local-tag requests and the SOE queue answer "not connected" too.
    if (!m_api->IsConnected())
    {
        RunCtrlAnswer(req, ERR_NOTCONNECTED);
        return 0;
    }
    t_runctrlargs* args = static_cast<t_runctrlargs*>(req->params);
    int result = ERR_FAILED;
    if (!args && !NeedsNoArgs(req->type))
    {
        // No argument block to read: a handled code fails, touching nothing.
        if (IsHandled(req->type))
            RunCtrlAnswer(req, ERR_FAILED);
        else
            RunCtrlRefuse(req);
        return 0;
    }
    if (Answer(req->type, args, result))
        RunCtrlAnswer(req, result);
    else
        RunCtrlRefuse(req);
    return 0;
}

bool CDbReqDispatch::Answer(uint32_t type, t_runctrlargs* a, int& result)
{
    CHxdApi& api = *m_api;
    switch (type)
    {
    case REQ_TAGGETATTR:
        result = api.ZB_TagGetAttr(a->Ptr<t_zeltag>(0));
        return true;
    case REQ_TAGQUERY:
        result = api.ZB_TagQuery(a->Int(0), a->Int(1), a->Int(2), a->Int(3), a->Int(4), a->Int(5));
        return true;
    case REQ_READREAL:
        result = api.ZB_ReadReal(a->Ptr<rec_tagval>(0), a->Int(1));
        return true;
    case REQ_READREALVAR:
        result = api.ZB_ReadRealVar(a->Ptr<void>(0), a->Int(1));
        return true;
    case REQ_READHIS:
        result = api.ZB_ReadHis(a->Text(0), a->Int64(1), a->Int64(2), a->Int64(3), a->Int(4), a->Ptr<CBaseVal>(5),
                                a->Int(6), a->Ptr<int32_t>(7), a->Ptr<int32_t>(8));
        return true;
    case REQ_READHIS_EX:
        result = api.ZB_ReadHis_EX(a->Ptr<rec_tagval>(0), a->Int64(1), a->Int(2));
        return true;
    case REQ_QUERYHISEXP:
        result = api.ZB_QueryHisExp(a->Ptr<void>(0), a->Int(1), a->Int64(2), a->Int64(3), a->Int64(4), a->Int(5),
                                    a->Int(6), a->Int(7), a->Int(8), a->Int(9));
        return true;
    case REQ_READORIGHIS:
        result = api.ZB_ReadOrigHis(a->Ptr<void>(0), a->Int64(1), a->Int(2), a->Int(3));
        return true;
    case REQ_GETHISSUM:
        result = api.ZB_GetHisSum(a->Ptr<void>(0), a->Int64(1), a->Int64(2), a->Int(3), a->Int(4), a->Int(5), a->Int(6),
                                  a->Int(7));
        return true;
    case REQ_GETHISSUM_EX:
        result = api.ZB_GetHisSum_EX(a->Ptr<void>(0), a->Int64(1), a->Int64(2), a->Int64(3), a->Int(4), a->Int(5),
                                     a->Int(6));
        return true;
    case REQ_GETHISSUMEXP:
        result = api.ZB_GetHisSumExp(a->Ptr<void>(0), a->Int(1), a->Int64(2), a->Int64(3), a->Int(4), a->Int(5),
                                     a->Int(6), a->Int(7), a->Int(8));
        return true;
    case REQ_READHISVAR:
        result = api.ZB_ReadHisVar(a->Ptr<void>(0), a->Int64(1), a->Int(2), a->Int(3));
        return true;
    case REQ_COUNTHISEXP:
        result = api.ZB_CountHisExp(a->Ptr<void>(0), a->Int(1), a->Int64(2), a->Int64(3), a->Int(4), a->Int(5));
        return true;
    case REQ_COUNTKSTACT:
        result =
            api.ZB_CountKstAct(a->Ptr<void>(0), a->Int64(1), a->Int64(2), a->Int(3), a->Int(4), a->Int(5), a->Int(6));
        return true;
    case REQ_SOE_WRITE:
        result = api.SOE_Write(a->Ptr<t_soeevent>(0));
        return true;
    case REQ_SOE_POP:
        result = PopSoe(a->Ptr<t_soeevent>(1));
        return true;
    case REQ_HEART_TESTCONNECT:
        result = api.Heart_TestConnect();
        return true;
    case REQ_READREALVARS:
        result = api.ZB_ReadRealVars(a->Ptr<void>(0), a->Int(1));
        return true;
    case REQ_GETLOCALTAG:
        result = GetLocalTag(a->Int(0), a->Ptr<void>(1));
        return true;
    case REQ_WRITELOCALVAL: {
        CBaseVal* stored = FindValue(a->Text(0));
        const CBaseVal* in = a->Ptr<const CBaseVal>(1);
        result = ERR_FAILED;
        if (stored && in)
        {
            memcpy(stored, in, sizeof *stored); // the type and the time stamp too
            result = 0;
        }
        return true;
    }
    case REQ_WRITELOCALVAR: {
        CVarVal* stored = FindText(a->Text(0));
        const CVarVal* in = a->Ptr<const CVarVal>(1);
        result = ERR_FAILED;
        if (stored && in)
        {
            memcpy(stored, in, sizeof *stored);
            result = 0;
        }
        return true;
    }
    case REQ_READLOCALVAL: {
        const CBaseVal* stored = FindValue(a->Text(0));
        CBaseVal* out = a->Ptr<CBaseVal>(1);
        result = ERR_FAILED;
        if (stored && out)
        {
            memcpy(out, stored, sizeof *out);
            result = 0;
        }
        return true;
    }
    case REQ_READLOCALVAR: {
        const CVarVal* stored = FindText(a->Text(0));
        CVarVal* out = a->Ptr<CVarVal>(1);
        result = ERR_FAILED;
        if (stored && out)
        {
            memcpy(out, stored, sizeof *out);
            result = 0;
        }
        return true;
    }
    case REQ_WRITEREAL:
        result = api.ZB_WriteReal(a->Ptr<void>(0), a->Int(1));
        return true;
    case REQ_WRITEREALVAR:
        result = WriteRealVar(a->Text(0), a->Ptr<const CVarVal>(1));
        return true;
    case REQ_WRITEDEVICEVAL:
        result = api.ZB_writedeviceval(a->Ptr<void>(0));
        return true;
    case REQ_WRITEDEVICEOBJ:
        result = api.ZB_writedeviceobj(a->Ptr<void>(0));
        return true;
    case REQ_ISCONNECTED:
        result = 0; // step 3 has answered the disconnected case
        return true;
    case REQ_MANUAL_SET:
        result = api.ZB_manual_set(a->Ptr<void>(0));
        return true;
    case REQ_MANUAL_DEL:
        result = api.ZB_manual_del(a->Ptr<void>(0));
        return true;
    default:
        return false; // 2912, 2914-2917 and anything else
    }
}

CBaseVal* CDbReqDispatch::FindValue(const char* name)
{
    CBaseVal* stored = nullptr;
    if (!name || !m_project || !m_project->m_numericValues.Lookup(name, stored))
        return nullptr;
    return stored;
}

CVarVal* CDbReqDispatch::FindText(const char* name)
{
    CVarVal* stored = nullptr;
    if (!name || !m_project || !m_project->m_textValues.Lookup(name, stored))
        return nullptr;
    return stored;
}

int CDbReqDispatch::PopSoe(t_soeevent* out)
{
    if (!out)
        return ERR_FAILED; // no record is removed
    return m_api->GetSoeQueue().PopOldest(out) ? 0 : ERR_NODATA;
}

int CDbReqDispatch::GetLocalTag(int index, void* out)
{
    if (!out || !m_project || index < 0 || index >= m_project->m_localTags.GetCount())
        return ERR_FAILED;
    const void* row = m_project->m_localTags.GetAt(index);
    if (!row)
        return ERR_FAILED;
    memcpy(out, row, sizeof(t_localtag));
    return 0;
}

int CDbReqDispatch::WriteRealVar(const char* name, const CVarVal* value)
{
    if (!value || value->length > sizeof value->data)
        return ERR_FAILED; // the library would read past the record's data
    uint32_t word;
    memcpy(&word, value->word, sizeof word);
    return m_api->ZB_WriteRealVar(name, value->type, word, value->time, value->quality, value->data, value->length);
}
