// Drives the modal windows a test opens on its own UI thread: dialogs,
// message boxes, pop-up menus and the common dialogs. A test queues steps
// before the call that runs the modal loop; a thread timer, which every
// modal loop of the system dispatches, runs them from inside that loop.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qntest
{

enum class ModalKind
{
    Dialog, // a dialog that is none of the kinds below
    MessageBox,
    Menu,        // a pop-up menu being tracked
    ColorDialog, // the system's colour dialog
    FileDialog,  // the open or save dialog
};

// What a step found.
struct ModalSeen
{
    ModalKind kind = ModalKind::Dialog;
    HWND hWnd = nullptr;
    std::string caption;
    std::string text;               // a message box's text
    std::vector<std::string> items; // a menu's item texts
    bool found = false;
};

class CModalDriver;

// One expected modal window and what to do with it. The actions run in
// order when the window is found; an action that opens another modal loop
// (OK that brings up a message box, a button that opens a second dialog)
// lets the following steps run inside it, and the step's remaining actions
// run once that loop has ended.
class CModalStep
{
  public:
    CModalStep& Type(int id, const char* text);   // sets a control's text
    CModalStep& Click(int id);                    // clicks a button (BM_CLICK)
    CModalStep& Check(int id, bool checked);      // clicks a check box until it shows checked
    CModalStep& Answer(int id);                   // a message box's button, or the dialog's command
    CModalStep& Choose(UINT id);                  // a menu item by command id (arrow keys, then Enter)
    CModalStep& Cancel();                         // ends a menu, or cancels a dialog
    CModalStep& SetColor(COLORREF color);         // the colour dialog's red, green and blue
    CModalStep& FileName(const char* path);       // the file dialog's name box
    CModalStep& Do(std::function<void(HWND)> fn); // anything else, given the window
    CModalStep& Caption(const char* caption);     // only a window with this caption matches

  private:
    friend class CModalDriver;
    struct Action;
    ModalKind m_kind = ModalKind::Dialog;
    std::string m_caption;
    bool m_bCaption = false;
    std::vector<std::shared_ptr<Action>> m_actions;
    size_t m_next = 0; // the action to run next (a menu choice takes several ticks)
    ModalSeen m_seen;
};

class CModalDriver
{
  public:
    // One driver per thread at a time; the timer runs from here to the end.
    explicit CModalDriver(DWORD timeoutMs = 15000);
    ~CModalDriver();
    CModalDriver(const CModalDriver&) = delete;
    CModalDriver& operator=(const CModalDriver&) = delete;

    // Queues a step for the next modal window of that kind.
    CModalStep& Expect(ModalKind kind, const char* caption = nullptr);

    // Every step ran and none timed out.
    bool Done() const;
    // The steps' findings, in queue order (also of steps not yet found).
    const ModalSeen& Seen(size_t index) const;
    size_t StepCount() const
    {
        return m_steps.size();
    }
    // Steps that timed out; their modal windows were closed so that the
    // test goes on.
    const std::vector<std::string>& Failures() const
    {
        return m_failures;
    }
    // Modal windows of this thread that no step took, seen since the start.
    int Unexpected() const
    {
        return m_nUnexpected;
    }

    // Runs the thread's messages until every step ran or the time is up.
    bool WaitDone(DWORD timeoutMs = 15000);

    // What kind of modal window hWnd is, if it is one; false otherwise.
    static bool Classify(HWND hWnd, ModalKind* kind);

  private:
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR, DWORD);
    void Tick();
    HWND FindWindowFor(const CModalStep& step) const;
    void FailFront(const char* why);
    void Record(CModalStep& step, HWND hWnd);

    std::vector<std::unique_ptr<CModalStep>> m_steps;
    size_t m_front = 0;
    DWORD m_timeoutMs;
    DWORD m_frontSince = 0;
    UINT_PTR m_timer = 0;
    std::vector<std::string> m_failures;
    int m_nUnexpected = 0;
    std::vector<HWND> m_known;
};

} // namespace qntest
