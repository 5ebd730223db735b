// CBindingKeeper: the database bindings that a control left alive because
// their connection thread had not ended (a disconnect that hangs in the
// client library). That thread and the library's callbacks run code of this
// module, so each kept binding holds a lock on the module, and
// DllCanUnloadNow answers S_FALSE, until a timer on the thread that left it
// finds the connection thread ended and releases the binding.
#pragma once

class CHxdApi;

class CBindingKeeper
{
  public:
    // Takes over a binding that CHxdApi::Release left alive.
    static void Keep(CHxdApi* api);
};
