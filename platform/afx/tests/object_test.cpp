/*
 * Checks run-time class information and the lifetime of exceptions. The macros give each test
 * class a CRuntimeClass record, which can be found by name, can create objects if the class
 * supports it, and links to its base for IsKindOf. Exceptions are thrown as pointers, and the
 * handler that catches one calls Delete on it.
 */
#include "afx.h"

#include <gtest/gtest.h>

namespace
{
// Has type information only: IsKindOf recognises it, but it cannot be created by name or
// serialised.
class CShape : public CObject
{
    DECLARE_DYNAMIC(CShape)
};

class CCircle : public CShape
{
    DECLARE_SERIAL(CCircle)
  public:
    // A non-zero default shows that CreateObject really ran the constructor.
    int m_radius = 7;
};

// The 3 passed for CCircle is the schema number that the first test reads back.
IMPLEMENT_DYNAMIC(CShape, CObject)
IMPLEMENT_SERIAL(CCircle, CShape, 3)
} // namespace

TEST(RuntimeClass, SerialClassIsRegisteredWithNameSchemaAndCreation)
{
    CRuntimeClass* pClass = CRuntimeClass::FromName("CCircle");
    ASSERT_EQ(pClass, RUNTIME_CLASS(CCircle));
    EXPECT_STREQ(pClass->m_lpszClassName, "CCircle");
    EXPECT_EQ(pClass->m_wSchema, 3u);
    EXPECT_EQ(pClass->m_nObjectSize, static_cast<int>(sizeof(CCircle)));
    EXPECT_EQ(pClass->m_pBaseClass, RUNTIME_CLASS(CShape));

    CObject* pObject = pClass->CreateObject();
    ASSERT_NE(pObject, nullptr);
    EXPECT_EQ(pObject->GetRuntimeClass(), RUNTIME_CLASS(CCircle));
    EXPECT_EQ(static_cast<CCircle*>(pObject)->m_radius, 7);
    EXPECT_TRUE(pObject->IsSerializable());
    delete pObject;

    EXPECT_EQ(CRuntimeClass::FromName("ccircle"), nullptr); // names compare exactly
    // The class is found by name, but without a creation function the result is null.
    EXPECT_EQ(CRuntimeClass::FromName("CShape")->CreateObject(), nullptr);
    EXPECT_EQ(CRuntimeClass::FromName("CObject"), RUNTIME_CLASS(CObject));
}

TEST(RuntimeClass, IsKindOfFollowsTheBaseChain)
{
    CCircle circle;
    CShape shape;
    EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(CCircle)));
    EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(CShape)));
    EXPECT_TRUE(circle.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(shape.IsKindOf(RUNTIME_CLASS(CCircle)));
    EXPECT_FALSE(shape.IsSerializable());
    // CException also derives from CObject, but on another branch than CCircle.
    EXPECT_FALSE(circle.IsKindOf(RUNTIME_CLASS(CException)));
}

TEST(Exceptions, ThrownByPointerAndEndedByDelete)
{
    int cause = -1;
    try
    {
        AfxThrowArchiveException(CArchiveException::endOfFile, "a.qnp");
    }
    catch (CException* e)
    {
        // Caught through the base type, so the kind is confirmed before the static_cast below
        // relies on it.
        ASSERT_TRUE(e->IsKindOf(RUNTIME_CLASS(CArchiveException)));
        CArchiveException* ae = static_cast<CArchiveException*>(e);
        cause = ae->m_cause;
        EXPECT_STREQ(ae->m_strFileName, "a.qnp");
        char text[128];
        EXPECT_TRUE(e->GetErrorMessage(text, sizeof(text)));
        EXPECT_NE(text[0], '\0');
        e->Delete(); // the sanitizer build reports a leak if this does not free it
    }
    EXPECT_EQ(cause, CArchiveException::endOfFile);

    try
    {
        AfxThrowFileException(CFileException::diskFull, 28, "b.qnp");
    }
    catch (CFileException* e)
    {
        EXPECT_EQ(e->m_cause, CFileException::diskFull);
        EXPECT_EQ(e->m_lOsError, 28);
        e->Delete();
    }
}

TEST(Exceptions, MemoryExceptionIsOneStaticObjectThatDeleteKeeps)
{
    CMemoryException* first = nullptr;
    try
    {
        AfxThrowMemoryException();
    }
    catch (CMemoryException* e)
    {
        first = e;
        // Delete leaves the shared object alive, so its address can still be compared with the
        // second throw. Being static, it needs no heap when memory has run out.
        e->Delete();
    }
    ASSERT_NE(first, nullptr);
    try
    {
        AfxThrowMemoryException();
    }
    catch (CException* e)
    {
        EXPECT_EQ(e, first);
        EXPECT_TRUE(e->IsKindOf(RUNTIME_CLASS(CMemoryException)));
        e->Delete();
    }
}
