// The class library's non-window half: objects with run-time class
// information, strings, exceptions, files and archives.
#pragma once

#include "afxdefs.h"
#include "afxobj.h"
#include "afxstr.h"
#include "afxexcept.h"
#include "afxfile.h"
#include "afxarch.h"
