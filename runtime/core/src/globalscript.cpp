/*
 * Writes and reads three texts, a blob and two numbers in one fixed order that both branches must
 * share.
 */
#include "globalscript.h"

CGlobalScript::CGlobalScript() : m_number1(-1), m_number2(0)
{
}

void CGlobalScript::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << m_text1 << m_text2;
        m_blob.Serialize(ar);
        ar << m_number1 << m_number2 << m_text3;
        return;
    }
    ar >> m_text1 >> m_text2;
    m_blob.Serialize(ar);
    ar >> m_number1 >> m_number2 >> m_text3;
}
