/*
 * Holds the plot's settings and turns them into one line of tab-separated text and back. Write and
 * Read must agree on the order of the thirteen fields, because a field is known only by its
 * position. Read starts from the defaults, so a short or missing text still gives a complete set.
 * The two number helpers at the end check and convert text without the C library.
 */
#include "xyplotattr.h"

#include <limits.h>

CXyPlotAttr::CXyPlotAttr()
{
    SetDefaults();
}

void CXyPlotAttr::SetDefaults()
{
    m_bGrid = 1;
    m_bPlotLine = 1;
    m_bTagName = 1;
    m_bTitle = 1;
    m_bYValues = 1;
    m_strYMax = "Auto";
    m_strYMin = "Auto";
    m_strTitle = "XyPlot曲线";
    m_nMultiY = 0;
    m_crBack = 0xFFFFFF;
    m_bFilter = 0;
    m_strXMax = "Auto";
    m_strXMin = "Auto";
}

// Read relies on this order: its fields 4 to 8 map to indexes 0 to 4. The filter, index 5, is read
// separately because the colour stands before it in the line. Callers must expect null for other
// indexes.
int* CXyPlotAttr::ViewFlag(int index)
{
    switch (index)
    {
    case 0:
        return &m_bGrid;
    case 1:
        return &m_bPlotLine;
    case 2:
        return &m_bTagName;
    case 3:
        return &m_bTitle;
    case 4:
        return &m_bYValues;
    case 5:
        return &m_bFilter;
    default:
        return nullptr;
    }
}

namespace
{

// A text field with its tabs and line feeds made blanks: the line has no
// escaping, so either would move every later field at the next load.
CString FieldText(const CString& text)
{
    CString field(text);
    for (int i = 0; i < field.GetLength(); ++i)
        if (field[i] == '\t' || field[i] == '\n')
            field.SetAt(i, ' ');
    return field;
}

} // namespace

int CXyPlotAttr::Write(CString& out)
{
    CString numbers;
    numbers.Format("%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t%s\t%s\t", m_nMultiY, m_bGrid, m_bPlotLine, m_bTagName, m_bTitle,
                   m_bYValues, static_cast<int>(m_crBack), m_bFilter, static_cast<LPCSTR>(FieldText(m_strXMax)),
                   static_cast<LPCSTR>(FieldText(m_strXMin)));
    out = FieldText(m_strTitle);
    out += '\t';
    out += FieldText(m_strYMax);
    out += '\t';
    out += FieldText(m_strYMin);
    out += '\t';
    out += numbers;
    out += '\n';
    m_strLast = out;
    return 1;
}

int CXyPlotAttr::Read(const char* text)
{
    // A field is stored only when its closing tab is met, so whatever the text lacks keeps its
    // default. "A", a tab and "5" set the title to A but leave the upper Y limit at Auto.
    SetDefaults();
    if (!text)
        return 0;
    m_strLast = text;
    CString field;
    int k = 0;
    for (const char* p = text; *p && *p != '\n'; ++p)
    {
        if (*p != '\t')
        {
            field += *p;
            continue;
        }
        switch (k)
        {
        case 0:
            m_strTitle = field;
            break;
        case 1:
            m_strYMax = field;
            break;
        case 2:
            m_strYMin = field;
            break;
        case 3:
            m_nMultiY = XyParseInt(field);
            break;
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
            *ViewFlag(k - 4) = XyParseInt(field) != 0; // grid, plot line, tag name, title, Y values
            break;
        case 9:
            m_crBack = static_cast<COLORREF>(XyParseInt(field));
            break;
        case 10:
            m_bFilter = XyParseInt(field) != 0;
            break;
        case 11:
            m_strXMax = field;
            break;
        case 12:
            m_strXMin = field;
            break;
        }
        // This break leaves the loop, unlike those inside the switch; text after the thirteenth
        // tab is ignored.
        if (++k == 13)
            break;
        field.Empty();
    }
    return 1;
}

bool IsNumberText(const char* text)
{
    if (!text || !*text)
        return false;
    int signs = 0, points = 0;
    for (const char* p = text; *p; ++p)
    {
        if (*p == '+' || *p == '-')
            ++signs;
        else if (*p == '.')
            ++points;
        else if (*p < '0' || *p > '9')
            return false;
    }
    // "-2.5" has one sign and one point and passes; "1.2.3" has two points and fails, and "1e5" is
    // already refused at the e.
    return signs <= 1 && points <= 1;
}

int XyParseInt(const char* text)
{
    if (!text)
        return 0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        v = v * 10 + (*p - '0');
        // Capping at 2147483648 after each digit keeps the next multiplication by ten within long
        // long, however long the text is. The cap is one above INT_MAX so that INT_MIN can still
        // be told apart.
        if (v > static_cast<long long>(INT_MAX) + 1)
            v = static_cast<long long>(INT_MAX) + 1; // saturated; stays there
    }
    // The lower bound is returned directly: "-2147483648" gives v = 2147483648, which is above
    // INT_MAX, hence INT_MIN.
    if (negative)
        return v > INT_MAX ? INT_MIN : static_cast<int>(-v);
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}
