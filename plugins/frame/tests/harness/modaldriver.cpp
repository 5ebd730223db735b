#include "modaldriver.h"

#include <dlgs.h>

#include <stdio.h>
#include <string.h>

namespace qntest
{

namespace
{

const UINT kMenuGetHandle = 0x01E1; // MN_GETHMENU
const int kMsgBoxIcon = 0x440;      // the message box's icon and text controls
const int kMsgBoxText = 0xFFFF;
// The colour dialog's red, green and blue edits (documented control ids).
const int kColorRed = 706;
const int kColorGreen = 707;
const int kColorBlue = 708;
CModalDriver* g_driver = nullptr;

std::string TextOf(HWND hWnd)
{
    char buf[1024] = {};
    ::GetWindowTextA(hWnd, buf, sizeof buf);
    return buf;
}

struct ThreadWindows
{
    std::vector<HWND> list;
    static BOOL CALLBACK Add(HWND hWnd, LPARAM lParam)
    {
        reinterpret_cast<ThreadWindows*>(lParam)->list.push_back(hWnd);
        return TRUE;
    }
};

std::vector<HWND> ModalWindows()
{
    ThreadWindows w;
    ::EnumThreadWindows(::GetCurrentThreadId(), &ThreadWindows::Add, reinterpret_cast<LPARAM>(&w));
    std::vector<HWND> out;
    ModalKind kind;
    for (HWND h : w.list)
        if (CModalDriver::Classify(h, &kind))
            out.push_back(h);
    return out;
}

void CloseModal(HWND hWnd)
{
    ModalKind kind;
    if (!CModalDriver::Classify(hWnd, &kind))
        return;
    if (kind == ModalKind::Menu)
        ::EndMenu();
    else
        ::EndDialog(hWnd, IDCANCEL);
}

void PostKey(HWND hWnd, UINT vk)
{
    ::PostMessageA(hWnd, WM_KEYDOWN, vk, 1);
    ::PostMessageA(hWnd, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
}

} // namespace

// An action: true when it is finished, false to be run again at the next
// tick (a menu choice moves one item per tick).
struct CModalStep::Action
{
    std::function<bool(HWND)> run;
};

CModalStep& CModalStep::Do(std::function<void(HWND)> fn)
{
    auto a = std::make_shared<Action>();
    a->run = [fn](HWND h) {
        fn(h);
        return true;
    };
    m_actions.push_back(a);
    return *this;
}

CModalStep& CModalStep::Type(int id, const char* text)
{
    std::string t = text ? text : "";
    return Do([id, t](HWND h) { ::SetDlgItemTextA(h, id, t.c_str()); });
}

CModalStep& CModalStep::Click(int id)
{
    return Do([id](HWND h) {
        HWND button = ::GetDlgItem(h, id);
        if (button)
            ::SendMessageA(button, BM_CLICK, 0, 0);
    });
}

CModalStep& CModalStep::Check(int id, bool checked)
{
    return Do([id, checked](HWND h) {
        HWND box = ::GetDlgItem(h, id);
        for (int i = 0; box && i < 3; ++i)
        {
            bool is = ::SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
            if (is == checked)
                break;
            ::SendMessageA(box, BM_CLICK, 0, 0);
        }
    });
}

CModalStep& CModalStep::Answer(int id)
{
    return Do([id](HWND h) {
        HWND button = ::GetDlgItem(h, id);
        if (button && ::IsWindowEnabled(button))
            ::SendMessageA(button, BM_CLICK, 0, 0);
        else
            ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    });
}

CModalStep& CModalStep::Cancel()
{
    return Do([](HWND h) { CloseModal(h); });
}

CModalStep& CModalStep::Choose(UINT id)
{
    auto a = std::make_shared<Action>();
    a->run = [id](HWND h) {
        HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(h, kMenuGetHandle, 0, 0));
        int n = menu ? ::GetMenuItemCount(menu) : 0;
        int pos = -1;
        for (int i = 0; i < n; ++i)
            if (::GetMenuItemID(menu, i) == id)
                pos = i;
        if (pos < 0)
        {
            ::EndMenu();
            return true;
        }
        if (::GetMenuState(menu, static_cast<UINT>(pos), MF_BYPOSITION) & MF_HILITE)
        {
            PostKey(h, VK_RETURN);
            return true;
        }
        PostKey(h, VK_DOWN);
        return false;
    };
    m_actions.push_back(a);
    return *this;
}

CModalStep& CModalStep::SetColor(COLORREF color)
{
    return Do([color](HWND h) {
        ::SetDlgItemInt(h, kColorRed, GetRValue(color), FALSE);
        ::SetDlgItemInt(h, kColorGreen, GetGValue(color), FALSE);
        ::SetDlgItemInt(h, kColorBlue, GetBValue(color), FALSE);
    });
}

CModalStep& CModalStep::FileName(const char* path)
{
    std::string p = path ? path : "";
    return Do([p](HWND h) {
        int id = ::GetDlgItem(h, edt1) ? edt1 : cmb13;
        ::SetDlgItemTextA(h, id, p.c_str());
    });
}

CModalStep& CModalStep::Caption(const char* caption)
{
    m_bCaption = caption != nullptr;
    m_caption = caption ? caption : "";
    return *this;
}

bool CModalDriver::Classify(HWND hWnd, ModalKind* kind)
{
    if (!::IsWindowVisible(hWnd))
        return false;
    char cls[32] = {};
    ::GetClassNameA(hWnd, cls, sizeof cls);
    if (strcmp(cls, "#32768") == 0)
    {
        *kind = ModalKind::Menu;
        return true;
    }
    if (strcmp(cls, "#32770") != 0 || !::IsWindowEnabled(hWnd))
        return false;
    if (::GetDlgItem(hWnd, kMsgBoxIcon) && ::GetDlgItem(hWnd, kMsgBoxText))
        *kind = ModalKind::MessageBox;
    else if (::GetDlgItem(hWnd, kColorRed) && ::GetDlgItem(hWnd, kColorGreen) && ::GetDlgItem(hWnd, kColorBlue))
        *kind = ModalKind::ColorDialog;
    else if (::GetDlgItem(hWnd, cmb1) && (::GetDlgItem(hWnd, edt1) || ::GetDlgItem(hWnd, cmb13)))
        *kind = ModalKind::FileDialog;
    else
        *kind = ModalKind::Dialog;
    return true;
}

CModalDriver::CModalDriver(DWORD timeoutMs) : m_timeoutMs(timeoutMs)
{
    g_driver = this;
    m_timer = ::SetTimer(nullptr, 0, 20, &CModalDriver::TimerProc);
    m_frontSince = ::GetTickCount();
}

CModalDriver::~CModalDriver()
{
    if (m_timer)
        ::KillTimer(nullptr, m_timer);
    if (g_driver == this)
        g_driver = nullptr;
}

CModalStep& CModalDriver::Expect(ModalKind kind, const char* caption)
{
    m_steps.push_back(std::make_unique<CModalStep>());
    CModalStep& step = *m_steps.back();
    step.m_kind = kind;
    step.m_seen.kind = kind;
    step.Caption(caption);
    if (m_front + 1 == m_steps.size())
        m_frontSince = ::GetTickCount();
    return step;
}

bool CModalDriver::Done() const
{
    return m_front == m_steps.size() && m_failures.empty();
}

const ModalSeen& CModalDriver::Seen(size_t index) const
{
    return m_steps.at(index)->m_seen;
}

bool CModalDriver::WaitDone(DWORD timeoutMs)
{
    DWORD start = ::GetTickCount();
    while (m_front < m_steps.size() && ::GetTickCount() - start < timeoutMs)
    {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return Done();
}

void CALLBACK CModalDriver::TimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    try
    {
        if (g_driver)
            g_driver->Tick();
    }
    catch (...)
    {
    }
}

HWND CModalDriver::FindWindowFor(const CModalStep& step) const
{
    for (HWND h : ModalWindows())
    {
        ModalKind kind;
        if (!Classify(h, &kind) || kind != step.m_kind)
            continue;
        if (step.m_bCaption && TextOf(h) != step.m_caption)
            continue;
        return h;
    }
    return nullptr;
}

void CModalDriver::Record(CModalStep& step, HWND hWnd)
{
    ModalSeen& seen = step.m_seen;
    seen.found = true;
    seen.hWnd = hWnd;
    seen.caption = TextOf(hWnd);
    if (step.m_kind == ModalKind::MessageBox)
        seen.text = TextOf(::GetDlgItem(hWnd, kMsgBoxText));
    if (step.m_kind == ModalKind::Menu)
    {
        HMENU menu = reinterpret_cast<HMENU>(::SendMessageA(hWnd, kMenuGetHandle, 0, 0));
        int n = menu ? ::GetMenuItemCount(menu) : 0;
        for (int i = 0; i < n; ++i)
        {
            char buf[256] = {};
            ::GetMenuStringA(menu, static_cast<UINT>(i), buf, sizeof buf, MF_BYPOSITION);
            seen.items.push_back(buf);
        }
    }
}

void CModalDriver::FailFront(const char* why)
{
    static const char* const kNames[] = {"dialog", "message box", "menu", "colour dialog", "file dialog"};
    const CModalStep& step = *m_steps[m_front];
    char line[512];
    snprintf(line, sizeof line, "step %u (%s \"%s\"): %s", static_cast<unsigned>(m_front),
             kNames[static_cast<int>(step.m_kind)], step.m_caption.c_str(), why);
    m_failures.push_back(line);
    // The rest cannot be trusted: every modal window is closed so that the
    // test goes on and reports.
    m_front = m_steps.size();
    for (HWND h : ModalWindows())
        CloseModal(h);
}

void CModalDriver::Tick()
{
    DWORD now = ::GetTickCount();
    if (m_front >= m_steps.size())
    {
        // A modal window that no step expects would hold the test forever.
        std::vector<HWND> open = ModalWindows();
        if (open.empty())
        {
            m_known.clear();
            m_frontSince = now;
        }
        else if (now - m_frontSince > m_timeoutMs)
        {
            for (HWND h : open)
                CloseModal(h);
            ++m_nUnexpected;
            m_frontSince = now;
        }
        return;
    }
    CModalStep& step = *m_steps[m_front];
    HWND h = step.m_seen.found ? step.m_seen.hWnd : FindWindowFor(step);
    if (!h || !::IsWindow(h))
    {
        if (step.m_seen.found)
            FailFront("the window went away before its actions ran");
        else if (now - m_frontSince > m_timeoutMs)
            FailFront("no such window appeared");
        return;
    }
    if (!step.m_seen.found)
        Record(step, h);
    // The step leaves the front before any of its actions runs: a modal loop
    // that one of them opens dispatches this timer again, and those ticks
    // must go on with the following steps, never run this step's actions a
    // second time (a button that opens a dialog would be clicked again on
    // every tick, each click one more dialog). The actions after it run when
    // that loop has ended.
    const size_t index = m_front;
    const size_t failures = m_failures.size();
    m_front = index + 1;
    m_frontSince = now;
    while (step.m_next < step.m_actions.size())
    {
        std::shared_ptr<CModalStep::Action> a = step.m_actions[step.m_next];
        if (!a->run(h))
        {
            // Not finished (a menu moving one item per tick): the step takes
            // the front again, unless a nested loop moved it on meanwhile.
            if (m_front == index + 1)
                m_front = index;
            return;
        }
        ++step.m_next;
        // A step inside failed and closed every modal window: acting on
        // this one (OK after its cancel) would undo that.
        if (m_failures.size() != failures)
            return;
    }
}

} // namespace qntest
