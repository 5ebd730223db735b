// CWndWatch: whether a window object that deletes itself when its window
// ends is still there, for the code that creates and drives it. A window
// that refuses its creation has deleted its object inside the creation, and
// an engine may end its window inside any request sent to it.
#pragma once

class CWndWatch
{
  public:
    // `slot` is the object's own pointer to its watch; the object's
    // destructor hands it to ObjectGone.
    explicit CWndWatch(CWndWatch*& slot) : m_pSlot(&slot)
    {
        slot = this;
    }
    // An object still there no longer points here.
    ~CWndWatch()
    {
        if (m_pSlot)
            *m_pSlot = nullptr;
    }
    CWndWatch(const CWndWatch&) = delete;
    CWndWatch& operator=(const CWndWatch&) = delete;

    bool Gone() const
    {
        return m_pSlot == nullptr;
    }
    static void ObjectGone(CWndWatch*& slot)
    {
        if (slot)
            slot->m_pSlot = nullptr;
        slot = nullptr;
    }

  private:
    CWndWatch** m_pSlot;
};
