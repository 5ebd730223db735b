// The XY plot's published description and its module object.
#include "plugdescription.h"
#include "winxyplot.h"

namespace
{

// Shared by the entries that report plain success or failure: true for success, false for failure.
const char kReturnOk[] = "返回true表示成功,false表示失败";
const char kColour[] = "颜色,为RGB(r,g,b)颜色";
const char kMark[] = "MARKTYPE枚举值,曲线上的标记";
// One list of flag numbers, 0 to 5, serves both the getter and the setter, so the two descriptions
// cannot drift apart.
const char kFlagList[] = "\r\n      0:网格\r\n      1:PLOT连线\r\n      2:标签名\r\n      3:标题\r\n      4:Y轴值"
                         "\r\n      5:过滤X轴重复点";

void FillSetSize(InterfaceInfo* r)
{
    // The size counts the X group as well: three curves need 4. CXyPlotDataMin::Build accepts
    // nothing below 2 and cuts larger numbers to kMaxGroups.
    FillInfoEntry(&r->header, XY_SETSIZE, "xy_setsize", "设置数据组数(曲线条数+1),含X轴数据");
    FillInfoEntry(&r->ret, PT_INT, nullptr, kReturnOk);
    FillInfoEntry(&r->params[0], PT_INT, "nsize", "数据组数");
    // The count covers the return value as well as the parameters, so one parameter gives 2. The
    // other entries follow the same rule, and adding a parameter means raising this number too.
    r->header.count = 2;
}

void FillSetData(InterfaceInfo* r)
{
    FillInfoEntry(&r->header, XY_SETDATA, "xy_setdata", "设置数据");
    FillInfoEntry(&r->ret, PT_INT, nullptr, kReturnOk);
    // Group 0 is X and the rest are Y, which agrees with the column 0 that Build sets as
    // m_nXColumn.
    FillInfoEntry(&r->params[0], PT_INT, "nindex", "指定需要设置的数据组号,0表示X轴,其余表示Y轴");
    FillInfoEntry(&r->params[1], PT_PTR | PT_CHAR, "stagname", "标签名,为0结束的字符串");
    FillInfoEntry(&r->params[2], PT_UINT, "dwcolor", kColour);
    FillInfoEntry(&r->params[3], PT_INT, "nmark", kMark);
    FillInfoEntry(&r->params[4], PT_PTR | PT_FLOAT, "pfvals", "数据,float数组");
    // The size is the number of float values, not of bytes.
    FillInfoEntry(&r->params[5], PT_INT, "ndatasize", "数据数组的数据个数");
    r->header.count = 7;
}

void FillDataEnd(InterfaceInfo* r)
{
    FillInfoEntry(&r->header, XY_DATAEND, "xy_dataend", "结束设置数据,用setdata设置的数据显示曲线");
    FillInfoEntry(&r->ret, PT_INT, nullptr, kReturnOk);
    // With no parameters, only the return value is counted.
    r->header.count = 1;
}

void FillSetCurVal(InterfaceInfo* r)
{
    FillInfoEntry(&r->header, XY_SETCURVAL, "xy_setcurval", "设置动态点数据");
    FillInfoEntry(&r->ret, PT_INT, nullptr, kReturnOk);
    // The group must be above 0, because DrawCurves passes over a dynamic point that belongs to
    // the X column.
    FillInfoEntry(&r->params[0], PT_INT, "ngroup", "指定需要动态点所在的数据组号,0表示X轴,其余为Y轴,因此必须>0");
    FillInfoEntry(&r->params[1], PT_UINT, "dwcolor", kColour);
    FillInfoEntry(&r->params[2], PT_INT, "nmark", kMark);
    FillInfoEntry(&r->params[3], PT_FLOAT, "fvx", "x轴值");
    FillInfoEntry(&r->params[4], PT_FLOAT, "fvy", "y轴值");
    r->header.count = 6;
}

void FillGetTitle(InterfaceInfo* r)
{
    FillInfoEntry(&r->header, XY_GETTITLE, "GetTitle", "取xy_plot的标题字符串");
    // The returned length leaves out the terminating zero, whereas the buffer size in the second
    // parameter is given in bytes.
    FillInfoEntry(&r->ret, PT_INT, nullptr, "返回标题字符数,不含结束符0");
    FillInfoEntry(&r->params[0], PT_PTR | PT_CHAR, "pbuf", "接收标题字符串的指针,必须分配有空间");
    FillInfoEntry(&r->params[1], PT_INT, "nbufsize", "接收标题字符串的空间大小(字节数)");
    r->header.count = 3;
}

void FillSetTitle(InterfaceInfo* r)
{
    FillInfoEntry(&r->header, XY_SETTITLE, "SetTitle", "设置xy_plot的标题字符串");
    FillInfoEntry(&r->ret, PT_INT, nullptr, kReturnOk);
    FillInfoEntry(&r->params[0], PT_PTR | PT_CHAR, "stitle", "标题字符串的指针,0结束的字符串");
    r->header.count = 2;
}

void FillGetViewFlag(InterfaceInfo* r)
{
    FillInfoEntry(&r->header, XY_GETVIEWFLAG, "GetViewFlag", "设置显示标志");
    FillInfoEntry(&r->ret, PT_INT, nullptr, "返回index指定的显示标志,true表示显示,false表示隐藏");
    FillInfoEntry(&r->params[0], PT_INT, "nindex", kFlagList);
    r->header.count = 2;
}

void FillSetViewFlag(InterfaceInfo* r)
{
    FillInfoEntry(&r->header, XY_SETVIEWFLAG, "SetViewFlag", "设置index指定的显示标志");
    FillInfoEntry(&r->ret, PT_INT, nullptr, kReturnOk);
    FillInfoEntry(&r->params[0], PT_INT, "nindex", kFlagList);
    FillInfoEntry(&r->params[1], PT_INT, "bvflag", " true: 显示; false: 隐藏");
    r->header.count = 3;
}

void FillMouseMove(EventInfo* r)
{
    // The single argument is a pointer to three ints: X, Y and the state of the mouse buttons, in
    // that order.
    FillPairEntry(r, 0, PT_PTR | PT_INT, "MOUSEMOVE",
                  "鼠标移动事件,参数为int* 指针,指向一个大小为3的int数组，i[0]为X坐标,i[1]为Y坐标,i[2]为鼠标按键状态");
}

void FillMarkType(EnumInfo* r)
{
    // The 4 equals the number of items filled below and has to grow with them.
    FillPairEntry(&r->header, 0, 4, "MARKTYPE", "曲线标记类型");
    // The values 0 to 3 are the ones MarkGlyph and DrawMark switch on; a new mark needs a case in
    // both, and CMarkTools::Select must know whether it is filled.
    FillEnumItem(&r->items[0], 0, "MK_CIRCLE", "●,实心圆");
    FillEnumItem(&r->items[1], 1, "MK_TRIG", "▲,实心三角形");
    FillEnumItem(&r->items[2], 2, "MK_RECT", "■,实心举行");
    FillEnumItem(&r->items[3], 3, "MK_XCHAR", "×,叉");
}

// Published order: GetViewFlag (id 7) before SetViewFlag (id 6).
void (*const kInterfaces[])(InterfaceInfo*) = {FillSetSize,  FillSetData,  FillDataEnd,     FillSetCurVal,
                                               FillGetTitle, FillSetTitle, FillGetViewFlag, FillSetViewFlag};
// A filler function is published only through its table, so a new event or enum needs an entry
// here besides its function.
void (*const kEvents[])(EventInfo*) = {FillMouseMove};
void (*const kEnums[])(EnumInfo*) = {FillMarkType};

} // namespace

const char* GetPlugObjectName()
{
    // The same text stands in kDescription as its second field; a change to one has to be made in
    // the other.
    return "qni_xyplot_4.0";
}

// Written over what the caller passed: its unused bytes stay as it zeroed them.
const PlugDescription kDescription = {0x0400,
                                      "qni_xyplot_4.0",
                                      "  ",
                                      "Quenor xy_plot插件v4.0",
                                      "(C) Quenor",
                                      PlugTable(kInterfaces),
                                      PlugTable(kEvents),
                                      PlugTable(kEnums),
                                      PLUG_INFO_OVER_CALLER};

// Comes after kDescription, which in turn needs the three tables of fillers defined above it.
IMPLEMENT_PLUG_DESCRIPTION(kDescription)

CPlugWin* CreatePlugWindow()
{
    // Nothing here keeps the pointer, so the window belongs to whoever receives it.
    return new CWinXyPlot;
}
