// The trend's tag dialog through the harness: the OK checks in order with
// their messages, the engine's check of the name, add and edit modes, the
// limits following the check box, the colour button; and the picker call
// shared by the tag dialogs, against the stand-in tagpicker.dll.
#include "chartwin/testchart.h"
#include "colourpopup.h"
#include "dlgtagattr.h"
#include "modaldriver.h"
#include "tagpick.h"
#include "tagpicker.h"
#include "testengine.h"

#include <gtest/gtest.h>

#include <string>

using namespace qntest;

namespace
{

// The record's texts are fixed arrays that may be filled to the last byte, so the length is
// bounded by the array size n.
std::string Text(const char* s, size_t n)
{
    return std::string(s, strnlen(s, n));
}

// The engine window for the dialog's check: a test engine with T1 known.
struct DialogFixture
{
    CTestEngine engine;
    DialogFixture()
    {
        // The class must be registered before Open creates a window of it. The null plug-in name
        // means that no library is involved.
        RegisterTestChartClass();
        // EXPECT is used because ASSERT cannot be used in a constructor.
        EXPECT_TRUE(engine.Open(nullptr, kTestChartClass, 200, 100));
        engine.AddTag("T1", TT_FLOAT64, 1.0, "MPa", "压力");
    }
};

TEST(TagDialog, OkChecksInOrder)
{
    struct OkCase
    {
        const char* name;
        bool autoRange;
        const char* lower;
        const char* upper;
        // Null also decides which way the steps below are built.
        const char* message; // null: the dialog ends with OK
        EngineMode mode;
        // False hands the dialog a null engine window, which ends in the same message as an
        // unknown tag.
        bool bound;
    };
    // The limits are compared as numbers: "1e1" and "10.0" are both 10, and "abc" and "xyz" both
    // read as 0, so neither pair has an upper above its lower. "abc" to "5" is 0 to 5 and passes.
    // In the last row the upper limit is the larger one, but the texts are over 15 characters, so
    // the length message comes.
    const OkCase kCases[] = {
        {" T1\t", true, "", "", nullptr, EngineMode::Answer, true},
        {"T1", false, "0", "100", nullptr, EngineMode::Answer, true},
        {"  ", true, "", "", "请填写或选择标签名!", EngineMode::Answer, true},
        {"T1", false, "", "5", "非自动坐标,请填写完整的坐标上下限!", EngineMode::Answer, true},
        {"T1", false, "10", "10", "坐标上限必须大于下限!", EngineMode::Answer, true},
        {"T1", false, "1e1", "10.0", "坐标上限必须大于下限!", EngineMode::Answer, true},
        {"T1", false, "abc", "xyz", "坐标上限必须大于下限!", EngineMode::Answer, true},
        {"T1", false, "abc", "5", nullptr, EngineMode::Answer, true}, // abc reads as 0
        {"NOPE", true, "", "", "标签不存在!", EngineMode::Answer, true},
        {"T1", true, "", "", "标签不存在!", EngineMode::NotConnected, true},
        {"T1", true, "", "", "标签不存在!", EngineMode::NoAck, true},
        {"T1", true, "", "", "标签不存在!", EngineMode::Answer, false},
        {"T1", false, "1234567890123456", "99999999999999999", "输入的内容不能超过15个字符。", EngineMode::Answer,
         true},
    };
    for (const OkCase& c : kCases)
    {
        // A new engine for each case, so that the request log starts empty and can be counted.
        DialogFixture f;
        f.engine.m_mode = c.mode;
        CDlgTagAttr dlg;
        dlg.m_hEngineWnd = c.bound ? f.engine.Engine() : nullptr;
        PlugTagRecord in = {};
        // Description and colour are not touched by the steps, so they must come out of a
        // successful OK as they went in.
        strcpy(in.description, "from the caller");
        in.color = RGB(1, 2, 3);
        dlg.SetRecord(in);
        CModalDriver driver;
        driver.Expect(ModalKind::Dialog, "添加标签")
            .Type(IDC_TAG_NAME, c.name)
            .Check(IDC_TAG_AUTORANGE, c.autoRange)
            .Type(IDC_TAG_LOWER, c.lower)
            .Type(IDC_TAG_UPPER, c.upper)
            .Check(IDC_TAG_OWNAXIS, true)
            .Click(IDOK);
        // A refused OK leaves the dialog open under its message. It takes one more step for the
        // box and another to cancel the dialog, or DoModal would not return.
        if (c.message)
        {
            driver.Expect(ModalKind::MessageBox).Answer(IDOK);
            driver.Expect(ModalKind::Dialog).Click(IDCANCEL);
        }
        INT_PTR answer = dlg.DoModal();
        EXPECT_TRUE(driver.Done()) << c.name << (driver.Failures().empty() ? "" : driver.Failures()[0]);
        if (c.message)
        {
            EXPECT_EQ(answer, IDCANCEL) << c.name;
            // Step 0 is the dialog and step 1 the message box it opened.
            EXPECT_EQ(driver.Seen(1).text, c.message) << c.name;
            // A refused OK does not write the name into the record, even where the name itself was
            // good and a limit was wrong.
            EXPECT_EQ(Text(dlg.m_record.name, 80), "") << c.name;
            continue;
        }
        EXPECT_EQ(answer, IDOK) << c.name;
        // The first row typed " T1\t"; blanks and the tab around the name are cut off before it is
        // stored.
        EXPECT_EQ(Text(dlg.m_record.name, 80), "T1");
        // The text is kept as typed, not as the number it was read as: "abc" stays "abc".
        EXPECT_EQ(Text(dlg.m_record.lowerLimit, 16), c.lower);
        EXPECT_EQ(Text(dlg.m_record.upperLimit, 16), c.upper);
        EXPECT_EQ(dlg.m_record.autoRange, c.autoRange ? 1 : 0);
        EXPECT_EQ(dlg.m_record.ownAxis, 1);
        EXPECT_EQ(Text(dlg.m_record.description, 80), "from the caller");
        EXPECT_EQ(dlg.m_record.color, RGB(1, 2, 3));
        // One OK asks the engine once, and with the trimmed name.
        ASSERT_EQ(f.engine.m_requests.size(), 1u);
        EXPECT_EQ(f.engine.m_requests[0].names[0], "T1");
        EXPECT_EQ(f.engine.m_requests[0].reqflag, 1);
    }
}

TEST(TagDialog, MessagesHaveTheCaptionAndWarningIcon)
{
    DialogFixture f;
    CDlgTagAttr dlg;
    dlg.m_hEngineWnd = f.engine.Engine();
    CModalDriver driver;
    // With no record set the name is empty, so OK fails at its first check.
    driver.Expect(ModalKind::Dialog).Click(IDOK);
    driver.Expect(ModalKind::MessageBox, "提示").Answer(IDOK);
    driver.Expect(ModalKind::Dialog).Click(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(driver.Seen(1).text, "请填写或选择标签名!");
}

TEST(TagDialog, EditModeKeepsTheNameAndStillAsksTheEngine)
{
    DialogFixture f;
    CDlgTagAttr dlg;
    // 0 opens the dialog in edit mode, which shows in another caption and in a locked name and
    // picker button.
    dlg.m_bAddMode = 0;
    dlg.m_hEngineWnd = f.engine.Engine();
    PlugTagRecord in = {};
    strcpy(in.name, "T1");
    strcpy(in.lowerLimit, "1");
    strcpy(in.upperLimit, "2");
    // With automatic range on, the limit fields start out disabled although both hold a value.
    in.autoRange = 1;
    dlg.SetRecord(in);
    // Each flag starts as the opposite of what is expected, so an action that did not run fails
    // the test.
    bool nameEnabled = true, pickerEnabled = true, limitsEnabled = true, limitsAfter = false;
    std::string name;
    CModalDriver driver;
    driver.Expect(ModalKind::Dialog, "标签属性")
        .Do([&](HWND h) {
            nameEnabled = ::IsWindowEnabled(::GetDlgItem(h, IDC_TAG_NAME)) != FALSE;
            pickerEnabled = ::IsWindowEnabled(::GetDlgItem(h, IDC_TAG_SELECT)) != FALSE;
            limitsEnabled = ::IsWindowEnabled(::GetDlgItem(h, IDC_TAG_LOWER)) != FALSE;
            char buf[100] = {};
            ::GetDlgItemTextA(h, IDC_TAG_NAME, buf, sizeof buf);
            name = buf;
        })
        .Check(IDC_TAG_AUTORANGE, false)
        .Do([&](HWND h) { limitsAfter = ::IsWindowEnabled(::GetDlgItem(h, IDC_TAG_UPPER)) != FALSE; })
        .Click(IDOK);
    // OK is accepted with limits 1 and 2, which are checked now that the automatic range is off.
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(driver.Done());
    EXPECT_FALSE(nameEnabled);
    EXPECT_FALSE(pickerEnabled);
    EXPECT_FALSE(limitsEnabled);
    EXPECT_TRUE(limitsAfter);
    EXPECT_EQ(name, "T1");
    // The name cannot be changed here, yet the engine is asked for it as in add mode.
    EXPECT_EQ(f.engine.CountRequests(REQ_TAGGETATTR), 1);
    EXPECT_EQ(dlg.m_record.autoRange, 0);
}

TEST(TagDialog, TheColourButtonSetsTheRecordsColour)
{
    DialogFixture f;
    CDlgTagAttr dlg;
    dlg.m_hEngineWnd = f.engine.Engine();
    PlugTagRecord in = {};
    // Black differs from the blue expected at the end, so a button that changed nothing would be
    // noticed.
    in.color = RGB(0, 0, 0);
    dlg.SetRecord(in);
    CModalDriver driver;
    driver.Expect(ModalKind::Dialog)
        .Type(IDC_TAG_NAME, "T1")
        .Check(IDC_TAG_AUTORANGE, true)
        .Click(IDC_TAG_COLOR)
        .Do([&](HWND) {
            // The popup is found through the button that opened it, after the click and while the
            // popup is still open.
            CColourPopup* popup = CColourPopup::FromButtonPopup(dlg.m_btnColor.GetPopupWindow());
            // Returns from this action alone on failure; the driver's later steps still run and
            // close the dialog.
            ASSERT_NE(popup, nullptr);
            CRect rc;
            // Cell 13 is the blue one checked at the end. The move to its centre comes first to
            // point at the cell, and the button release then picks it.
            popup->GetCellRect(13, &rc);
            CPoint c = rc.CenterPoint();
            ::SendMessageA(popup->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(c.x, c.y));
            ::SendMessageA(popup->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
        })
        .Click(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(dlg.m_record.color, RGB(0, 0, 255));
}

// The stand-in picker, held loaded by the test so that its script and log
// live across the dialog's load and free.
struct Picker
{
    // Declared first because members are initialised in the order of declaration and the two
    // look-ups below need the handle.
    HMODULE module = ::LoadLibraryA(BesideTestProgram("tagpicker.dll").c_str());
    // The detour through void (*)() keeps compilers quiet about casting between unlike function
    // types.
    PFN_TAGPICKER_SCRIPT script = reinterpret_cast<PFN_TAGPICKER_SCRIPT>(
        reinterpret_cast<void (*)()>(::GetProcAddress(module, "tagpicker_Script")));
    PFN_TAGPICKER_CALLS calls = reinterpret_cast<PFN_TAGPICKER_CALLS>(
        reinterpret_cast<void (*)()>(::GetProcAddress(module, "tagpicker_Calls")));
    // Gives back the reference taken above; with the last one the library goes, and its script and
    // log with it.
    ~Picker()
    {
        if (module)
            ::FreeLibrary(module);
    }
    // Asks for the number of calls with index -1, then fetches the last one by index n - 1. With
    // no call logged, last is left as it was.
    int Calls(TagPickerCall* last = nullptr)
    {
        int n = calls(-1, nullptr);
        if (last && n > 0)
            calls(n - 1, last);
        return n;
    }
};

TEST(TagPicker, APickFillsTheRecordCutToItsArrays)
{
    Picker picker;
    ASSERT_NE(picker.module, nullptr);
    ASSERT_NE(picker.script, nullptr);
    t_zeltag answer = {};
    memset(answer.name, 'A', sizeof answer.name); // 80 bytes, no terminator
    memset(answer.description, 'D', sizeof answer.description);
    memset(answer.unit, 'U', sizeof answer.unit);
    answer.type = TT_FLOAT32;
    picker.script(1, &answer);

    CNoteParent owner;
    ASSERT_TRUE(owner.Create());
    HWND edit = ::CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, owner.m_hWnd, nullptr, nullptr, nullptr);
    t_zeltag tag = {};
    PlugTagRecord rec = {};
    strcpy(rec.upperLimit, "9");
    // An invented handle will do: it is passed on to the picker and compared below.
    HWND engine = reinterpret_cast<HWND>(0x1234);
    EXPECT_TRUE(PickTag(engine, &tag, &rec, edit));
    // 80 letters with no terminator become 79 and a zero. The unit's array has 16 bytes and so
    // keeps 15.
    EXPECT_EQ(Text(rec.name, 80), std::string(79, 'A'));
    EXPECT_EQ(Text(rec.description, 80), std::string(79, 'D'));
    EXPECT_EQ(Text(rec.unit, 16), std::string(15, 'U'));
    // The name is made from the numeric type; its 7 letters and terminator just fill the 8 bytes.
    EXPECT_EQ(Text(rec.typeName, 8), "float32");
    // A pick leaves the limits alone.
    EXPECT_EQ(Text(rec.upperLimit, 16), "9");
    char buf[128] = {};
    ::GetWindowTextA(edit, buf, sizeof buf);
    EXPECT_EQ(std::string(buf), std::string(79, 'A'));
    TagPickerCall call = {};
    ASSERT_EQ(picker.Calls(&call), 1);
    EXPECT_EQ(call.hEngineWnd, engine);
    EXPECT_EQ(call.arg3, 0);
    EXPECT_EQ(call.arg4, 0);
    EXPECT_EQ(call.arg5, -1);

    // The second pick starts from the tag of the first.
    picker.script(0, nullptr);
    PlugTagRecord before = rec;
    EXPECT_FALSE(PickTag(engine, &tag, &rec, edit));
    ASSERT_EQ(picker.Calls(&call), 2);
    // PickTag had written the first answer back into tag, so the picker is handed it as its
    // starting point.
    EXPECT_EQ(call.tag.name[0], 'A');
    EXPECT_EQ(call.tag.type, TT_FLOAT32);
    // Cancelled: the record stays.
    EXPECT_EQ(memcmp(&before, &rec, sizeof rec), 0);
}

TEST(TagPicker, MissingLibraryOrEntryDoesNothingAndNothingStaysLoaded)
{
    t_zeltag tag = {};
    PlugTagRecord rec = {};
    strcpy(rec.name, "KEEP");
    EXPECT_FALSE(PickTag(nullptr, &tag, &rec, nullptr, "qn_nosuch_picker.dll"));
    // This library loads but has no entry to call, so it must be released again on that path too,
    // as the next line checks.
    EXPECT_FALSE(PickTag(nullptr, &tag, &rec, nullptr, "tagpicker_noexport.dll"));
    EXPECT_EQ(::GetModuleHandleA("tagpicker_noexport.dll"), nullptr);
    EXPECT_STREQ(rec.name, "KEEP");

    // The picker itself is freed after the call whatever it answered.
    ASSERT_EQ(::GetModuleHandleA("tagpicker.dll"), nullptr);
    EXPECT_FALSE(PickTag(nullptr, &tag, &rec));
    EXPECT_EQ(::GetModuleHandleA("tagpicker.dll"), nullptr);
}

TEST(TagPicker, TheDialogsButtonPicksIntoTheNameEdit)
{
    // Must outlive the dialog. Without this reference the dialog would load a fresh copy that
    // knows no script, and its log would be gone after the call.
    Picker picker;
    ASSERT_NE(picker.script, nullptr);
    t_zeltag answer = {};
    strcpy(answer.name, "T1");
    strcpy(answer.description, "压力");
    strcpy(answer.unit, "MPa");
    answer.type = TT_FLOAT64;
    picker.script(1, &answer);
    DialogFixture f;
    CDlgTagAttr dlg;
    dlg.m_hEngineWnd = f.engine.Engine();
    std::string shown;
    CModalDriver driver;
    driver.Expect(ModalKind::Dialog)
        .Click(IDC_TAG_SELECT)
        .Do([&](HWND h) {
            char buf[100] = {};
            ::GetDlgItemTextA(h, IDC_TAG_NAME, buf, sizeof buf);
            shown = buf;
        })
        .Check(IDC_TAG_AUTORANGE, true)
        .Click(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(driver.Done());
    // Read before OK, so the picker itself has filled the edit field.
    EXPECT_EQ(shown, "T1");
    EXPECT_EQ(Text(dlg.m_record.name, 80), "T1");
    // Unit, description and type are not typed anywhere in the dialog; they come from the pick and
    // must survive OK.
    EXPECT_EQ(Text(dlg.m_record.unit, 16), "MPa");
    EXPECT_EQ(Text(dlg.m_record.description, 80), "压力");
    EXPECT_EQ(Text(dlg.m_record.typeName, 8), "float64");
    TagPickerCall call = {};
    ASSERT_EQ(picker.Calls(&call), 1);
    EXPECT_EQ(call.hEngineWnd, f.engine.Engine());
}

} // namespace
