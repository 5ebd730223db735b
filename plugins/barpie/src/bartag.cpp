#include "bartag.h"

#include "plugwin.h"

#include <math.h>
#include <string.h>

void BarTag::Reset()
{
    memset(this, 0, sizeof *this);
}

int BarTag::Resolve(HWND hEngineWnd)
{
    if (!record.name[0])
        return 0;
    t_zeltag info;
    memset(&info, 0, sizeof info);
    BarCopyField(info.name, record.name);
    CPlugHost host(hEngineWnd);
    if (host.GetTagInfo(&info) != 0)
        return 0;
    BarCopyField(record.description, info.description);
    BarCopyField(record.unit, info.unit);
    resolvedType = info.type;
    PlugCopyText(record.typeName, GetTagTypeName(info.type));
    value.type = info.type;
    memset(&value.value, 0, sizeof value.value);
    resolved = 1;
    return 1;
}

BarGeomTag BarTag::GeomTag() const
{
    BarGeomTag g{record.colour, false, 0.0};
    double v;
    if (value.time != 0 && value.status == 0 && value.GetDouble(&v) && isfinite(v))
    {
        g.valid = true;
        g.value = v;
    }
    return g;
}
