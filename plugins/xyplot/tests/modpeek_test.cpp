// modpeek's view of qn_xyplot.dll: the report it shows, saved beside the
// test program for a person to read.
#include <gtest/gtest.h>

#include <string>

#include "loadedplugin.h"
#include "testengine.h"

namespace
{

TEST(XyPlotModpeek, ReportOfThePlugIn)
{
    LoadedPlugin plugin;
    std::string text;
    ASSERT_EQ(0, plugin.LoadAndReport(qntest::BesideTestProgram("qn_xyplot.dll").c_str(), text)) << text;
    for (const char* part :
         {"qni_xyplot_4.0", "Quenor xy_plot插件v4.0", "xy_setsize", "xy_setdata", "xy_dataend", "xy_setcurval",
          "GetTitle", "SetTitle", "GetViewFlag", "SetViewFlag", "MOUSEMOVE", "MARKTYPE", "MK_XCHAR", "过滤X轴重复点"})
        EXPECT_NE(std::string::npos, text.find(part)) << part;
    // GetViewFlag is published before SetViewFlag.
    EXPECT_LT(text.find("GetViewFlag"), text.find("SetViewFlag"));
    EXPECT_TRUE(ModpeekSaveReport(qntest::BesideTestProgram("xyplot_modpeek_report.txt").c_str(), text));
}

} // namespace
