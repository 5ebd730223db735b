// The folder of the running program, where qnrun.ini and project/ lie.
#pragma once

#include "afx.h"

// Drive and folder of the program's file, ending in a backslash.
CString GetProgramDir();
