/*
 * Keeps a tag's state in step with the engine and reduces it to what the drawing needs. Reset
 * comes first, since it sets the zeros the other methods start from.
 */
#include "bartag.h"

#include "plugwin.h"
#include "pluginfo.h"

#include <math.h>
#include <string.h>

void BarTag::Reset()
{
    // An item made after another was deleted may take its address: only the
    // serial tells them apart.
    static unsigned s_nLastSerial = 0;
    memset(this, 0, sizeof *this);
    // Must follow the memset, which wipes the serial too.
    m_serial = ++s_nLastSerial;
}

int BarTag::Resolve(HWND hEngineWnd)
{
    if (!m_record.name[0])
        return 0;
    t_zeltag info;
    memset(&info, 0, sizeof info);
    BarCopyField(info.name, m_record.name);
    CPlugHost host(hEngineWnd);
    // A failed request leaves the earlier attributes and m_resolved as they were.
    if (host.GetTagInfo(&info) != 0)
        return 0;
    BarCopyField(m_record.description, info.description);
    BarCopyField(m_record.unit, info.unit);
    m_resolvedType = info.type;
    PlugCopyText(m_record.typeName, GetTagTypeName(info.type));
    m_value.type = info.type;
    // The old bytes belonged to the former type; time and status are kept.
    memset(&m_value.value, 0, sizeof m_value.value);
    m_resolved = 1;
    return 1;
}

BarGeomTag BarTag::GeomTag() const
{
    BarGeomTag g{m_record.color, false, 0.0};
    double v = 0;
    m_value.GetDouble(&v);
    if (m_value.time != 0 && m_value.status == 0 && isfinite(v))
    {
        g.valid = true;
        g.value = v;
    }
    return g;
}
