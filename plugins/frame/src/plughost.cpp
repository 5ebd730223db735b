// A chart's three requests to its engine window.
#include "plugwin.h"

int CPlugHost::Send(uint32_t type, t_runctrlargs* args)
{
    return RunCtrlSend(m_hEngineWnd, type, args);
}

int CPlugHost::GetTagInfo(t_zeltag* tag)
{
    if (!m_hEngineWnd || !tag)
        return 1;
    tag->reqflag = 1;
    CRunCtrlArgs<1> args;
    args->SetPtr(0, tag);
    return Send(REQ_TAGGETATTR, args.Get());
}

int CPlugHost::ReadTagValues(rec_tagval* records, int count)
{
    // A count of 0 is sent too: the bar and pie ask on every tick, also
    // before any tag is resolved.
    if (!m_hEngineWnd || count < 0 || (count > 0 && !records))
        return 1;
    // The engine clears the mark of every record it fills.
    for (int i = 0; i < count; ++i)
        records[i].val.status = 1;
    CRunCtrlArgs<2> args;
    args->SetPtr(0, records);
    args->SetInt(1, count);
    return Send(REQ_READREAL, args.Get());
}

int CPlugHost::ReadTagHistory(const char* name, int64_t start, int64_t end, int64_t step, int mode, CBaseVal* buffer,
                              int capacity, int* count, int* flag)
{
    if (!m_hEngineWnd || !count || !flag)
        return 1;
    *count = 0;
    *flag = 1;
    CRunCtrlArgs<9> args;
    args->SetPtr(0, name);
    args->SetInt64(1, start);
    args->SetInt64(2, end);
    args->SetInt64(3, step);
    args->SetInt(4, mode);
    args->SetPtr(5, buffer);
    args->SetInt(6, capacity);
    args->SetPtr(7, count);
    args->SetPtr(8, flag);
    return Send(REQ_READHIS, args.Get());
}
