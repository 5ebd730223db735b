// Base types and helper macros of the class library. On Windows they come
// from the SDK headers; elsewhere the same names are given the same widths,
// so that code written against them reads and behaves alike on both targets.
#pragma once

#include <assert.h>
#include <stddef.h>
#include <stdint.h>

#ifdef _WIN32
#include <windows.h>
#include <tchar.h>
#else
typedef unsigned char BYTE;
typedef unsigned short WORD;
typedef unsigned int DWORD; // 32 bits, as on Windows
typedef DWORD COLORREF;     // 0x00BBGGRR
typedef int BOOL;
typedef int INT;
typedef unsigned int UINT;
typedef int LONG; // 32 bits, as on Windows
typedef unsigned int ULONG;
typedef long long LONGLONG;
typedef unsigned long long ULONGLONG;
typedef char CHAR;
typedef char TCHAR;
typedef char16_t WCHAR; // UTF-16 unit, as on Windows
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef char* LPTSTR;
typedef const char* LPCTSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef BYTE* LPBYTE;
typedef UINT* PUINT;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef size_t SIZE_T;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef PASCAL
#define PASCAL
#endif
#ifndef _T
#define _T(x) x
#endif
#endif

#ifndef AFXAPI
#define AFXAPI
#endif
#ifndef AFX_INLINE
#define AFX_INLINE inline
#endif

// Iteration handle of the collections: an opaque pointer.
struct __POSITION
{
};
typedef __POSITION* POSITION;

#ifndef ASSERT
#define ASSERT(f) assert(f)
#endif
#ifndef VERIFY
#ifdef NDEBUG
#define VERIFY(f) ((void)(f))
#else
#define VERIFY(f) assert(f)
#endif
#endif
