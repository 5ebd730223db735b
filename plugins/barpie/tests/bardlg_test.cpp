// The bar and pie dialogs under Wine, each build: the properties dialog's
// tag list, what its OK and Cancel give the window, the Y zero exchange,
// Tag+ and the legend's edit dialog, and a chart destroyed under a dialog.
#include "barwin_common.h"

#include <commctrl.h>

using namespace qntest;
using namespace bartest;

namespace
{

class BarDialogs : public ::testing::TestWithParam<Build>
{
  protected:
    const Build& B() const
    {
        return GetParam();
    }
    bool Open(CTestEngine& engine)
    {
        return engine.Open(B().dll, B().cls, 400, 300, true);
    }
};

void SelectRow(HWND dlg, int row)
{
    HWND list = ::GetDlgItem(dlg, 1002);
    LVITEMA item{};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.state = LVIS_SELECTED | LVIS_FOCUSED;
    ::SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

int Rows(HWND dlg)
{
    return static_cast<int>(::SendMessageA(::GetDlgItem(dlg, 1002), LVM_GETITEMCOUNT, 0, 0));
}

const int kColorChosen = WM_USER + 1004;

} // namespace

TEST_P(BarDialogs, AddingRowsRefusesDuplicatesBlanksAndA32nd)
{
    CTestEngine engine;
    ASSERT_TRUE(Open(engine));
    Load(engine, Config(0xFFFFFF, 1, 0, {{"A", 255}}));

    // A step whose last action opens a modal window lets the next steps run
    // inside it; the properties dialog is found again for each of its turns.
    CModalDriver driver;
    driver.Expect(ModalKind::Dialog, "属性").Click(1003);
    driver.Expect(ModalKind::Dialog, "添加标签").Type(1006, "N1").Click(IDOK);
    // The name added a moment ago is a duplicate; the dialog comes back with it.
    driver.Expect(ModalKind::Dialog, "属性").Click(1003);
    driver.Expect(ModalKind::Dialog, "添加标签").Type(1006, "N1").Click(IDOK);
    driver.Expect(ModalKind::MessageBox, "提示").Answer(IDOK);
    driver.Expect(ModalKind::Dialog, "添加标签").Do([](HWND dlg) { EXPECT_EQ("N1", ItemText(dlg, 1006)); }).Cancel();
    // Blanks only.
    driver.Expect(ModalKind::Dialog, "属性").Click(1003);
    driver.Expect(ModalKind::Dialog, "添加标签").Type(1006, "   ").Click(IDOK);
    driver.Expect(ModalKind::MessageBox, "提示").Answer(IDOK);
    driver.Expect(ModalKind::Dialog, "添加标签").Cancel();
    driver.Expect(ModalKind::Dialog, "属性").Do([](HWND dlg) { EXPECT_EQ(2, Rows(dlg)); }).Click(IDOK);
    CommandResult r = engine.Properties();
    EXPECT_TRUE(driver.Done());
    for (const std::string& f : driver.Failures())
        ADD_FAILURE() << f;
    EXPECT_EQ("标签已经存在!", driver.Seen(4).text);
    EXPECT_EQ("请填写或选择标签名!", driver.Seen(8).text);
    EXPECT_EQ(0, r.result);
    ASSERT_EQ(2, SavedCount(engine));
    EXPECT_EQ("N1", SavedName(engine, 1));
    EXPECT_EQ(255u, SavedColour(engine, 1)) << "a new tag starts red";

    // 31 rows: refused; after deleting one, accepted again.
    Load(engine, Config(0xFFFFFF, 1, 0, Named(31)));
    CModalDriver full;
    full.Expect(ModalKind::Dialog, "属性").Click(1003);
    full.Expect(ModalKind::MessageBox, "提示").Answer(IDOK);
    full.Expect(ModalKind::Dialog, "属性").Do([](HWND dlg) { SelectRow(dlg, 0); }).Click(1005);
    full.Expect(ModalKind::MessageBox, "提示").Answer(IDYES);
    full.Expect(ModalKind::Dialog, "属性").Click(1003);
    full.Expect(ModalKind::Dialog, "添加标签").Type(1006, "NEW").Click(IDOK);
    full.Expect(ModalKind::Dialog, "属性").Click(IDOK);
    EXPECT_EQ(0, engine.Properties().result);
    EXPECT_TRUE(full.Done());
    EXPECT_EQ("已经达到最大标签数,不能再添加!", full.Seen(1).text);
    EXPECT_EQ("删除后不可恢复，是否组要删除?", full.Seen(3).text);
    EXPECT_EQ(31, SavedCount(engine));
    EXPECT_EQ("T1", SavedName(engine, 0));
    EXPECT_EQ("NEW", SavedName(engine, 30));
}

TEST_P(BarDialogs, CancelChangesNothingAndOnlyTheYZeroKeepsTheTags)
{
    CTestEngine engine;
    ASSERT_TRUE(Open(engine));
    engine.AddTag("A", TT_FLOAT64, 1);
    engine.AddTag("B", TT_FLOAT64, 2);
    Load(engine, Config(0xFFFFFF, 1, 0, {{"A", 255}, {"B", 0xFF00}}));
    Tick(engine);
    std::vector<char> before = Saved(engine);

    // Cancel of the whole dialog, after adding and recolouring.
    CModalDriver cancel;
    cancel.Expect(ModalKind::Dialog, "属性").Click(1003);
    cancel.Expect(ModalKind::Dialog, "添加标签").Type(1006, "X").Click(IDOK);
    cancel.Expect(ModalKind::Dialog, "属性")
        .Do([](HWND dlg) { ::SendMessageA(dlg, kColorChosen, 1000, 0x00FFFF); })
        .Cancel();
    EXPECT_EQ(1, engine.Properties().result);
    EXPECT_TRUE(cancel.Done());
    EXPECT_EQ(before, Saved(engine));

    // OK without any change.
    CModalDriver same;
    same.Expect(ModalKind::Dialog, "属性").Click(IDOK);
    EXPECT_EQ(1, engine.Properties().result);

    // The Y zero only: shown with %.15g, taken, the tags stay resolved.
    CModalDriver yzero;
    yzero.Expect(ModalKind::Dialog, "属性")
        .Do([](HWND dlg) { EXPECT_EQ("0", ItemText(dlg, 1009)); })
        .Type(1009, "7.5")
        .Click(IDOK);
    EXPECT_EQ(0, engine.Properties().result);
    EXPECT_TRUE(yzero.Done());
    EXPECT_EQ(7.5, SavedYZero(engine));
    engine.ClearLogs();
    Tick(engine);
    EXPECT_EQ(0, engine.CountRequests(REQ_TAGGETATTR));
    if (!B().pie)
    {
        EXPECT_EQ("7.5", ItemText(engine.Chart(), 3014));
        Command(engine, 3013);
        EXPECT_EQ(7.5, SavedYZero(engine)) << "the strip's OK applies the new value";
    }

    // The background only: the list is rebuilt, every tag resolved anew.
    CModalDriver background;
    background.Expect(ModalKind::Dialog, "属性")
        .Do([](HWND dlg) { ::SendMessageA(dlg, kColorChosen, 1000, 0x00FFFF); })
        .Click(IDOK);
    EXPECT_EQ(0, engine.Properties().result);
    EXPECT_EQ(0x00FFFFu, SavedU32(engine, 0));
    engine.ClearLogs();
    Tick(engine);
    EXPECT_EQ(2, engine.CountRequests(REQ_TAGGETATTR));
    EXPECT_EQ("A", SavedName(engine, 0));
    EXPECT_EQ(0xFF00u, SavedColour(engine, 1));
}

TEST_P(BarDialogs, YZeroExchangeRefusesWhatIsNotAFiniteNumber)
{
    CTestEngine engine;
    ASSERT_TRUE(Open(engine));
    Load(engine, Config(0xFFFFFF, 1, 1.0 / 3, {}));
    for (const char* text : {"abc", "1e999", "nan"})
    {
        CModalDriver driver;
        driver.Expect(ModalKind::Dialog, "属性")
            .Do([](HWND dlg) { EXPECT_EQ("0.333333333333333", ItemText(dlg, 1009)); })
            .Type(1009, text)
            .Click(IDOK);
        driver.Expect(ModalKind::MessageBox).Answer(IDOK);
        driver.Expect(ModalKind::Dialog, "属性").Cancel();
        EXPECT_EQ(1, engine.Properties().result) << text;
        EXPECT_TRUE(driver.Done()) << text;
        for (const std::string& f : driver.Failures())
            ADD_FAILURE() << f;
        EXPECT_EQ("请输入一个数字。", driver.Seen(1).text) << text;
    }
    EXPECT_EQ(1.0 / 3, SavedYZero(engine));
}

TEST_P(BarDialogs, TagPlusRefusesAt31AndDuplicates)
{
    CTestEngine engine;
    ASSERT_TRUE(Open(engine));
    Load(engine, Config(0xFFFFFF, 1, 0, Named(31)));
    CModalDriver full;
    full.Expect(ModalKind::MessageBox, "提示").Answer(IDOK);
    Command(engine, 3008);
    EXPECT_TRUE(full.Done());
    EXPECT_EQ("已经达到最大标签数,不能再添加!", full.Seen(0).text);

    Load(engine, Config(0xFFFFFF, 1, 0, Named(30)));
    CModalDriver add;
    add.Expect(ModalKind::Dialog, "添加标签").Type(1006, "T3").Click(IDOK);
    add.Expect(ModalKind::MessageBox, "提示").Answer(IDOK);
    add.Expect(ModalKind::Dialog, "添加标签")
        .Do([](HWND dlg) { EXPECT_EQ("T3", ItemText(dlg, 1006)); })
        .Type(1006, " Z ")
        .Click(IDOK);
    Command(engine, 3008);
    EXPECT_TRUE(add.Done());
    EXPECT_EQ("标签已经存在!", add.Seen(1).text);
    ASSERT_EQ(31, SavedCount(engine));
    EXPECT_EQ("Z", SavedName(engine, 30));

    // Cancel adds nothing.
    Load(engine, Config(0xFFFFFF, 1, 0, Named(2)));
    CModalDriver cancel;
    cancel.Expect(ModalKind::Dialog, "添加标签").Cancel();
    Command(engine, 3008);
    EXPECT_EQ(2, SavedCount(engine));
}

TEST_P(BarDialogs, LegendEditRecoloursAndCancelKeeps)
{
    CTestEngine engine;
    ASSERT_TRUE(Open(engine));
    Load(engine, Config(0xFFFFFF, 1, 0, {{"A", 255}}));
    CModalDriver recolour;
    recolour.Expect(ModalKind::Dialog, B().editCaption)
        .Do([&](HWND dlg) {
            ::SendMessageA(::GetDlgItem(dlg, B().editName == 1010 ? 1011 : 1008), kColorChosen, 0, 0x0000AA);
        })
        .Click(IDOK);
    Click(engine, 300, 12);
    EXPECT_TRUE(recolour.Done());
    EXPECT_EQ(0x0000AAu, SavedColour(engine, 0));

    CModalDriver cancel;
    cancel.Expect(ModalKind::Dialog, B().editCaption).Click(B().editDelete);
    cancel.Expect(ModalKind::MessageBox, "询问").Answer(IDNO);
    cancel.Expect(ModalKind::Dialog, B().editCaption).Cancel();
    Click(engine, 300, 12);
    EXPECT_TRUE(cancel.Done());
    EXPECT_EQ(1, SavedCount(engine));
}

TEST_P(BarDialogs, ChartDestroyedUnderADialogIsNotUsedAfterwards)
{
    // Properties, Tag+ and the legend's edit dialog, each with the chart
    // destroyed by the engine while the dialog runs.
    for (int which = 0; which < 3; ++which)
    {
        CTestEngine engine;
        ASSERT_TRUE(Open(engine));
        Load(engine, Config(0xFFFFFF, 1, 0, {{"A", 255}}));
        const char* caption = which == 0 ? "属性" : which == 1 ? "添加标签" : B().editCaption;
        CModalDriver driver;
        auto& step = driver.Expect(ModalKind::Dialog, caption).Do([&](HWND) { engine.DestroyChart(); });
        if (which == 1)
            step.Type(1006, "B").Click(IDOK);
        else
            step.Click(IDOK);
        HWND chart = engine.Chart();
        if (which == 0)
            engine.Properties();
        else if (which == 1)
            ::SendMessageA(chart, WM_COMMAND, MAKEWPARAM(3008, BN_CLICKED), 0);
        else
            Click(engine, 300, 12);
        EXPECT_TRUE(driver.Done()) << which;
        EXPECT_FALSE(engine.ChartAlive()) << which;
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, BarDialogs, ::testing::ValuesIn(kBuilds), BuildName);
