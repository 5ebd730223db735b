// chartseeds DIR: writes chart configuration files of the three charts into
// DIR with the file writer, as seeds for the fuzz target.
#include "chartconfig.h"
#include "chartfile.h"
#include "taglist.h"

#include <stdio.h>
#include <string>
#include <vector>

#include "chartitem.h"

namespace
{

// Saves a list of the given number of tags and writes it as a chart file. Colours and the hidden
// flag differ from tag to tag, so the records are not copies of each other. Any failing step
// returns false.
bool WriteSeed(const std::string& path, uint32_t magic, const ChartHeader& header, int tags, int extra)
{
    TagList<CTestChartItem> list;
    for (int i = 0; i < tags; ++i)
    {
        PlugTagRecord r = MakeTagRecord(("TAG" + std::to_string(i)).c_str(), 0x00FF00u + static_cast<uint32_t>(i));
        r.hidden = i % 2;
        list.Add(r);
    }
    int size = 0;
    ChartGetConfigSize(list, &size);
    // Room for the saved configuration and the tail in one block; the tail keeps its 'x' bytes
    // because the save is given no more tags than were measured.
    std::vector<char> block(static_cast<size_t>(size + extra), 'x');
    PlugBuffer config = {size + extra, 0, 0, block.data()};
    if (ChartSaveConfig(header, list, &config) != 0)
        return false;
    // Added after the save, so that the length covers the saved records and the tail behind them.
    // For partial.zbr that is 64 + 2 * 256 + 100 = 676 bytes.
    config.length += extra; // a tail that is not a whole record
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return false;
    return ChartWriteConfigFile(file, magic, config) == CHART_FILE_OK;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        fprintf(stderr, "usage: chartseeds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    ChartHeader trend = {};
    trend.background = 0xFFFFFF;
    trend.grid = 1;
    trend.trend.span = 900;
    ChartHeader bar = {};
    bar.background = 0x000000;
    bar.yZero = -12.5;
    // The first seed that fails stops the chain and makes the exit code 1; files written before it
    // stay in the directory.
    const bool ok = WriteSeed(dir + "/empty.zpc", CHART_MAGIC_TREND, trend, 0, 0) &&
                    WriteSeed(dir + "/three.zpc", CHART_MAGIC_TREND, trend, 3, 0) &&
                    WriteSeed(dir + "/full.zbr", CHART_MAGIC_BAR, bar, 32, 0) &&
                    WriteSeed(dir + "/one.zpr", CHART_MAGIC_PIE, bar, 1, 0) &&
                    WriteSeed(dir + "/partial.zbr", CHART_MAGIC_BAR, bar, 2, 100);
    return ok ? 0 : 1;
}
