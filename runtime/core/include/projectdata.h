// One opened project: header texts, global scripts, local tag table,
// database connection arguments and the local value maps.
#pragma once

#include "afx.h"
#include "afxtempl.h"
#include "dbconargs.h"
#include "globalscript.h"
#include "growptrarray.h"
#include "localtagtab.h"
#include "tagrecords.h"

#include <stdint.h>

class CProjectData
{
  public:
    static constexpr uint32_t kMagic = 0xacbc7755u;
    static constexpr uint32_t kVersionBase = 0x30000;    // the oldest version read; no script section
    static constexpr uint32_t kVersionScripts = 0x30001; // the one version with a script section; the writer's
    static constexpr UINT kNumericBuckets = 777;
    static constexpr UINT kTextBuckets = 333;
    enum LoadResult
    {
        loadOk = 0,
        loadBadMagic = 1,
        loadOldVersion = 2
    };

    CProjectData();
    ~CProjectData();
    CProjectData(const CProjectData&) = delete;
    CProjectData& operator=(const CProjectData&) = delete;

    // 0 loaded, 1 not a project file, 2 version below 0x30000. A file cut
    // short or malformed raises CArchiveException out of Load.
    int Load(CFile* file);
    // Header and scripts, with Load's results; the table and connection
    // arguments follow through their own serialisers.
    int Serialize(CArchive& ar);

    // One value record per row, keyed by the row's name.
    void BuildLocalValues(const CLocalTagTab& table);

    uint32_t m_magic;
    uint32_t m_version;
    CString m_header1;
    CString m_header2;
    CGrowPtrArray m_globalScripts; // of CGlobalScript*, owned
    CLocalTagTab m_localTags;
    CDbConArgs m_dbConArgs;
    CMap<CString, LPCSTR, CBaseVal*, CBaseVal*> m_numericValues; // owned records
    CMap<CString, LPCSTR, CVarVal*, CVarVal*> m_textValues;      // owned records

  private:
    void DeleteScripts();
    void DeleteValues();
};
