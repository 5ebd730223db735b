// qnrun.ini as read: the project, the start picture and the main view's
// placement.
#pragma once

#include "readini.h"

#include <stdint.h>

class CIniConfig : public CReadIni
{
  public:
    void OnKeyValue(const char* section, const char* key, const char* value) override;

    CString m_project;  // [local] project
    CString m_indexpic; // [local] indexpic: the start picture in view/
    int32_t m_left = 0; // [mainview] insets of the main engine window
    int32_t m_top = 0;
    int32_t m_right = 0;
    int32_t m_bottom = 0;
    int32_t m_fullscreen = 1; // non-zero: a borderless frame over the screen
};
