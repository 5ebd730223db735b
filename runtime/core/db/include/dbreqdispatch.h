// CDbReqDispatch: answers the engine's database and local-tag requests
// (2897-2931 of WM_RUNCTRL_REQ) synchronously, inside the engine's
// SendMessage, through the binding and the project's local values.
#pragma once

#include <windows.h>

#include "dbclient.h"
#include "projectdata.h"
#include "runctrl.h"

class CDbReqDispatch
{
  public:
    CDbReqDispatch(CHxdApi* api, CProjectData* project) : m_api(api), m_project(project)
    {
    }

    // Always 0; writes result and status of the request at lParam.
    LRESULT Dispatch(WPARAM wParam, LPARAM lParam);

    static bool IsDbRequest(uint32_t type)
    {
        return type >= REQ_DB_FIRST && type <= REQ_DB_LAST;
    }

  private:
    // The answer of a handled request; false for a code that is not handled.
    bool Answer(uint32_t type, t_runctrlargs* a, int& result);
    CBaseVal* FindValue(const char* name);
    CVarVal* FindText(const char* name);
    int PopSoe(t_soeevent* out);
    int GetLocalTag(int index, void* out);
    int WriteRealVar(const char* name, const CVarVal* value);

    CHxdApi* m_api;
    CProjectData* m_project;
};
