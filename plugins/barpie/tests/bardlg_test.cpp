// The bar and pie dialogs under Wine, each build: the properties dialog's
// tag list, what its OK and Cancel give the window, the Y zero exchange,
// Tag+ and the legend's edit dialog, and a chart destroyed under a dialog.
#include "barwin_common.h"

#include <commctrl.h>

#include <functional>
#include <string.h>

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

// Of two open dialogs with one caption, the one that is not first: the driver
// may find either for the second, and the second may not be shown yet (a
// dialog shows itself once its queue is empty).
struct OtherSearch
{
    HWND first;
    std::string caption;
    HWND found;
};

BOOL CALLBACK FindOther(HWND w, LPARAM p)
{
    OtherSearch* s = reinterpret_cast<OtherSearch*>(p);
    char cls[32] = {};
    ::GetClassNameA(w, cls, sizeof cls);
    if (w != s->first && strcmp(cls, "#32770") == 0 && Text(w) == s->caption)
    {
        s->found = w;
        return FALSE;
    }
    return TRUE;
}

HWND OtherDialog(HWND first, const char* caption)
{
    OtherSearch s = {first, caption, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), FindOther, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// Runs fn on the second of two dialogs with one caption.
std::function<void(HWND)> OnOther(const CModalDriver& driver, size_t firstStep, const char* caption,
                                  std::function<void(HWND)> fn)
{
    std::string c = caption;
    return [&driver, firstStep, c, fn](HWND) {
        HWND second = OtherDialog(driver.Seen(firstStep).hWnd, c.c_str());
        EXPECT_TRUE(second) << "a second dialog";
        if (second)
            fn(second);
    };
}

void ClickIn(HWND dlg, int id)
{
    ::SendMessageA(::GetDlgItem(dlg, id), BM_CLICK, 0, 0);
}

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

// The legend's edit dialog has no owner: while it runs, the chart takes
// other clicks and the engine's commands. Its OK acts on the tag it was
// opened for, wherever that tag sits by then, and on nothing when it went.
TEST_P(BarDialogs, LegendEditActsOnItsOwnTagAfterTheListChanged)
{
    enum Meanwhile
    {
        kDeleteFirst, // a second edit dialog, on swatch 0, deletes the first tag
        kLoad,        // the engine loads another list holding the same names
    };
    const struct
    {
        const char* name;
        int swatch; // opened on
        Meanwhile meanwhile;
        bool deletes; // the first dialog's OK deletes instead of recolouring
        std::vector<TagSpec> after;
    } cases[] = {
        {"own tag deleted meanwhile", 0, kDeleteFirst, false, {{"B", 0xFF00}}},
        {"own tag moved up", 1, kDeleteFirst, false, {{"B", 0xAA}}},
        {"own tag moved up, deleted", 1, kDeleteFirst, true, {}},
        {"list replaced", 0, kLoad, false, {{"X", 7}, {"A", 8}}},
    };
    for (const auto& c : cases)
    {
        CTestEngine engine;
        ASSERT_TRUE(Open(engine));
        Load(engine, Config(0xFFFFFF, 1, 0, {{"A", 255}, {"B", 0xFF00}}));
        const int colourButton = B().editName == 1010 ? 1011 : 1008;
        CModalDriver driver;
        CModalStep& first = driver.Expect(ModalKind::Dialog, B().editCaption);
        if (c.meanwhile == kDeleteFirst)
        {
            first.Do([&](HWND) { Click(engine, 300, 12); });
            driver.Expect(ModalKind::Dialog, B().editCaption).Do(OnOther(driver, 0, B().editCaption, [&](HWND dlg) {
                ClickIn(dlg, B().editDelete);
            }));
            driver.Expect(ModalKind::MessageBox, "询问").Answer(IDYES);
        }
        else
        {
            first.Do([&](HWND) { Load(engine, Config(0xFFFFFF, 1, 0, {{"X", 7}, {"A", 8}})); });
        }
        if (c.deletes)
        {
            first.Click(B().editDelete);
            driver.Expect(ModalKind::MessageBox, "询问").Answer(IDYES);
        }
        else
        {
            first.Do([&](HWND dlg) { ::SendMessageA(::GetDlgItem(dlg, colourButton), kColorChosen, 0, 0xAA); })
                .Click(IDOK);
        }
        Click(engine, 300, 12 + 24 * c.swatch);
        EXPECT_TRUE(driver.Done()) << c.name;
        for (const std::string& f : driver.Failures())
            ADD_FAILURE() << c.name << ": " << f;
        EXPECT_EQ(static_cast<int>(c.after.size()), SavedCount(engine)) << c.name;
        if (static_cast<int>(c.after.size()) != SavedCount(engine))
            continue;
        for (size_t i = 0; i < c.after.size(); ++i)
        {
            EXPECT_EQ(c.after[i].name, SavedName(engine, static_cast<int>(i))) << c.name;
            EXPECT_EQ(c.after[i].colour, SavedColour(engine, static_cast<int>(i))) << c.name;
        }
    }
}

// The properties dialog's tag dialog has no owner either: the properties
// dialog's own buttons work while it runs.
TEST_P(BarDialogs, RowDeletedWhileItsEditRunsChangesNoOtherRow)
{
    CTestEngine engine;
    ASSERT_TRUE(Open(engine));
    Load(engine, Config(0xFFFFFF, 1, 0, {{"A", 255, "int32", "m", "first"}, {"B", 0xFF00, "float64", "kg", "second"}}));
    CModalDriver driver;
    driver.Expect(ModalKind::Dialog, "属性").Do([](HWND dlg) { SelectRow(dlg, 0); }).Click(1004).Click(IDOK);
    driver.Expect(ModalKind::Dialog, "标签属性")
        .Do([&](HWND) {
            HWND props = driver.Seen(0).hWnd;
            SelectRow(props, 0);
            ::SendMessageA(::GetDlgItem(props, 1005), BM_CLICK, 0, 0);
        })
        .Do([](HWND dlg) { ::SendMessageA(dlg, kColorChosen, 1008, 0xAA); })
        .Click(IDOK);
    driver.Expect(ModalKind::MessageBox, "提示").Answer(IDYES);
    EXPECT_EQ(0, engine.Properties().result);
    EXPECT_TRUE(driver.Done());
    for (const std::string& f : driver.Failures())
        ADD_FAILURE() << f;
    ASSERT_EQ(1, SavedCount(engine));
    EXPECT_EQ("B", SavedName(engine, 0));
    EXPECT_EQ(0xFF00u, SavedColour(engine, 0));
    EXPECT_EQ("float64", SavedText(engine, 0, 176));
    EXPECT_EQ("kg", SavedText(engine, 0, 160));
    EXPECT_EQ("second", SavedText(engine, 0, 80));
}

// OK of the properties dialog while one of its tag dialogs runs would take
// the rows without that dialog's change: it is refused, and the dialog stays.
TEST_P(BarDialogs, PropertiesOkWaitsForItsTagDialog)
{
    CTestEngine engine;
    ASSERT_TRUE(Open(engine));
    Load(engine, Config(0xFFFFFF, 1, 0, {{"A", 255}}));
    CModalDriver driver;
    driver.Expect(ModalKind::Dialog, "属性")
        .Click(1003)
        .Do([](HWND dlg) {
            EXPECT_TRUE(::IsWindowVisible(dlg));
            EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(dlg, IDOK))) << "enabled again";
            EXPECT_EQ(2, Rows(dlg));
        })
        .Click(IDOK);
    driver.Expect(ModalKind::Dialog, "添加标签")
        .Type(1006, "N")
        .Do([&](HWND) {
            HWND props = driver.Seen(0).hWnd;
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(props, IDOK)));
            // The key or a script's command reaches it all the same.
            ::SendMessageA(props, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            EXPECT_TRUE(::IsWindowVisible(props)) << "still open";
        })
        .Click(IDOK);
    EXPECT_EQ(0, engine.Properties().result);
    EXPECT_TRUE(driver.Done());
    for (const std::string& f : driver.Failures())
        ADD_FAILURE() << f;
    ASSERT_EQ(2, SavedCount(engine));
    EXPECT_EQ("N", SavedName(engine, 1));
}

// A second add opened from inside the first, in the properties dialog and
// through Tag+, both started below the limit: the one that ends last is
// refused.
TEST_P(BarDialogs, SecondAddInsideTheFirstKeepsTheLimit)
{
    CTestEngine engine;
    ASSERT_TRUE(Open(engine));
    Load(engine, Config(0xFFFFFF, 1, 0, Named(30)));
    CModalDriver props;
    props.Expect(ModalKind::Dialog, "属性").Click(1003).Do([](HWND dlg) { EXPECT_EQ(31, Rows(dlg)); }).Click(IDOK);
    props.Expect(ModalKind::Dialog, "添加标签")
        .Type(1006, "X1")
        .Do([&](HWND) { ::SendMessageA(::GetDlgItem(props.Seen(0).hWnd, 1003), BM_CLICK, 0, 0); })
        .Click(IDOK);
    props.Expect(ModalKind::Dialog, "添加标签").Do(OnOther(props, 1, "添加标签", [](HWND dlg) {
        ::SetDlgItemTextA(dlg, 1006, "X2");
        ClickIn(dlg, IDOK);
    }));
    props.Expect(ModalKind::MessageBox, "提示").Answer(IDOK);
    EXPECT_EQ(0, engine.Properties().result);
    EXPECT_TRUE(props.Done());
    for (const std::string& f : props.Failures())
        ADD_FAILURE() << f;
    EXPECT_EQ("已经达到最大标签数,不能再添加!", props.Seen(3).text);
    EXPECT_EQ(31, SavedCount(engine));
    if (SavedCount(engine) > 30)
    {
        EXPECT_EQ("X2", SavedName(engine, 30));
    }

    Load(engine, Config(0xFFFFFF, 1, 0, Named(30)));
    CModalDriver tagPlus;
    tagPlus.Expect(ModalKind::Dialog, "添加标签").Type(1006, "Y1").Do([&](HWND) { Command(engine, 3008); }).Click(IDOK);
    tagPlus.Expect(ModalKind::Dialog, "添加标签").Do(OnOther(tagPlus, 0, "添加标签", [](HWND dlg) {
        ::SetDlgItemTextA(dlg, 1006, "Y2");
        ClickIn(dlg, IDOK);
    }));
    tagPlus.Expect(ModalKind::MessageBox, "提示").Answer(IDOK);
    Command(engine, 3008);
    EXPECT_TRUE(tagPlus.Done());
    for (const std::string& f : tagPlus.Failures())
        ADD_FAILURE() << f;
    EXPECT_EQ("已经达到最大标签数,不能再添加!", tagPlus.Seen(2).text);
    ASSERT_EQ(31, SavedCount(engine));
    EXPECT_EQ("Y2", SavedName(engine, 30));
}

// Editing a row, through its button and through a double click on the list:
// only the colour changes; names, order, type, unit and description stay as
// they were saved.
TEST_P(BarDialogs, EditingARowChangesOnlyItsColour)
{
    const std::vector<TagSpec> tags = {{"A", 0x11, "int32", "m", "first"},
                                       {"B", 0x22, "float64", "kg", "second"},
                                       {"C", 0x33, "digital", "", "third"}};
    const struct
    {
        const char* name;
        int row;
        bool doubleClick;
        bool cancel;
        int result;
    } cases[] = {
        {"button, first row", 0, false, false, 0},
        {"double click, last row", 2, true, false, 0},
        {"button, cancelled", 1, false, true, 1},
        {"double click, cancelled", 1, true, true, 1},
    };
    for (const auto& c : cases)
    {
        CTestEngine engine;
        ASSERT_TRUE(Open(engine));
        Load(engine, Config(0xFFFFFF, 1, 0, tags));
        const int row = c.row;
        CModalDriver driver;
        CModalStep& props = driver.Expect(ModalKind::Dialog, "属性").Do([row](HWND dlg) { SelectRow(dlg, row); });
        if (c.doubleClick)
            props.Do([row](HWND dlg) {
                NMITEMACTIVATE hit{};
                hit.hdr.hwndFrom = ::GetDlgItem(dlg, 1002);
                hit.hdr.idFrom = 1002;
                hit.hdr.code = NM_DBLCLK;
                hit.iItem = row;
                ::SendMessageA(dlg, WM_NOTIFY, 1002, reinterpret_cast<LPARAM>(&hit));
            });
        else
            props.Click(1004);
        props.Click(IDOK);
        CModalStep& edit = driver.Expect(ModalKind::Dialog, "标签属性").Do([&](HWND dlg) {
            EXPECT_EQ(tags[row].name, ItemText(dlg, 1006)) << c.name;
            EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(dlg, 1006))) << c.name;
            ::SendMessageA(dlg, kColorChosen, 1008, 0xAA);
        });
        if (c.cancel)
            edit.Cancel();
        else
            edit.Click(IDOK);
        EXPECT_EQ(c.result, engine.Properties().result) << c.name;
        EXPECT_TRUE(driver.Done()) << c.name;
        for (const std::string& f : driver.Failures())
            ADD_FAILURE() << c.name << ": " << f;
        EXPECT_EQ(3, SavedCount(engine)) << c.name;
        for (int i = 0; i < 3 && SavedCount(engine) == 3; ++i)
        {
            const TagSpec& t = tags[i];
            EXPECT_EQ(t.name, SavedName(engine, i)) << c.name;
            EXPECT_EQ(i == row && !c.cancel ? 0xAAu : t.colour, SavedColour(engine, i)) << c.name << " " << i;
            EXPECT_EQ(t.type, SavedText(engine, i, 176)) << c.name;
            EXPECT_EQ(t.unit, SavedText(engine, i, 160)) << c.name;
            EXPECT_EQ(t.description, SavedText(engine, i, 80)) << c.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, BarDialogs, ::testing::ValuesIn(kBuilds), BuildName);
