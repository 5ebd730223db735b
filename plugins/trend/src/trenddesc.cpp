// The trend's published description, its window factory and module object.
#include "plugdescription.h"
#include "wintrend.h"

namespace
{

const char kReturnOk[] = "返回true表示成功,false表示失败";
const uint16_t kText = PT_PTR | PT_CHAR;

// The parameter order is a contract with CWinTrend::OnCallInterface, which reads params[0] as
// entry 2 and params[8] as entry 10.
void FillAddTag(InterfaceInfo* r)
{
    FillInfoEntry(&r->header, TREND_ADDTAG, "AddTag", "添加标签");
    FillInfoEntry(&r->ret, PT_INT, nullptr, "返回true表示成功,false表示标签满失败");
    FillInfoEntry(&r->params[0], kText, "stagname", "标签名");
    FillInfoEntry(&r->params[1], kText, "sdes", "标签描述");
    FillInfoEntry(&r->params[2], kText, "sunit", "标签单位");
    FillInfoEntry(&r->params[3], kText, "sdatatype", "数据类型digital,int32,float32,int64,float64,string");
    FillInfoEntry(&r->params[4], kText, "supval", "上限值");
    FillInfoEntry(&r->params[5], kText, "sdnval", "下限值");
    FillInfoEntry(&r->params[6], PT_UINT, "dwcolor", "RGB颜色");
    FillInfoEntry(&r->params[7], PT_INT, "bAutoy", "自动Y轴");
    FillInfoEntry(&r->params[8], PT_INT, "bZby", "独立Y坐标");
    // The return value counts as an entry: 1 plus 9 parameters. OnCallInterface refuses a call
    // with another count, so both places must change together.
    r->header.count = 10;
}

void FillDelTag(InterfaceInfo* r)
{
    FillInfoEntry(&r->header, TREND_DELTAG, "DelTag", "删除标签");
    FillInfoEntry(&r->ret, PT_INT, nullptr, kReturnOk);
    FillInfoEntry(&r->params[0], kText, "stagname", "标签名,为0结束的字符串");
    r->header.count = 2;
}

// With no parameters, the count of 1 is the return value alone.
void FillDelAllTag(InterfaceInfo* r)
{
    FillInfoEntry(&r->header, TREND_DELALLTAG, "DelAllTag", "删除全部标签");
    FillInfoEntry(&r->ret, PT_INT, nullptr, kReturnOk);
    r->header.count = 1;
}

// Each callable interface has its filler here. A new one also needs a case in OnCallInterface,
// where an unknown id ends as PLUG_NOINTERFACE.
void (*const kInterfaces[])(InterfaceInfo*) = {FillAddTag, FillDelTag, FillDelAllTag};

} // namespace

const char* GetPlugObjectName()
{
    return "qn_trend_4.0";
}

const PlugDescription kDescription = {
    0x0404, "qn_trend_4", "  ", "Quenor trend插件", "(C) Quenor", PlugTable(kInterfaces), {}, {}, PLUG_INFO_ZEROED};

IMPLEMENT_PLUG_DESCRIPTION(kDescription)

CPlugWin* CreatePlugWindow()
{
    return new CWinTrend;
}
