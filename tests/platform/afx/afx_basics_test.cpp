#include <gtest/gtest.h>

#include <vector>

#include "platform/afx/afx_message_map.h"
#include "platform/afx/afx_ptr_list.h"
#include "platform/afx/afx_string.h"

namespace {

TEST(CStringTest, TextOperations) {
  CString host(u"192.168.0.1:5012");
  EXPECT_EQ(host.GetLength(), 16);
  EXPECT_EQ(host.Find(u':'), 11);
  EXPECT_EQ(host.Find(u':', 12), -1);
  EXPECT_EQ(host.Left(11), CString(u"192.168.0.1"));
  EXPECT_EQ(host.Mid(12), CString(u"5012"));
  EXPECT_EQ(host.Mid(12, 2), CString(u"50"));
  EXPECT_EQ(host.Mid(40), CString());
  CString joined = CString(u"a") + CString(u"b");
  joined += u":1024";
  EXPECT_EQ(joined, u"ab:1024");
  CString nothing(static_cast<LPCTSTR>(nullptr));
  EXPECT_TRUE(nothing.IsEmpty());
}

TEST(CStringTest, CaseInsensitiveOrder) {
  const struct {
    const char16_t* a;
    const char16_t* b;
    int sign;
  } cases[] = {
      {u"alpha", u"ALPHA", 0},
      {u"Alpha", u"beta", -1},
      {u"gamma", u"Beta", 1},
      {u"abc", u"ab", 1},
      {u"\u00C9t\u00E9", u"\u00E9T\u00C9", 0},
      {u"", u"", 0},
  };
  for (const auto& c : cases) {
    const int result = CString(c.a).CompareNoCase(c.b);
    EXPECT_EQ((result > 0) - (result < 0), c.sign);
  }
}

TEST(CPtrListTest, AddWalkFindRemove) {
  int a = 1, b = 2, c = 3;
  CPtrList list;
  list.AddTail(&a);
  list.AddTail(&b);
  list.AddTail(&c);
  list.AddTail(&b);
  EXPECT_EQ(list.GetCount(), 4);

  POSITION second = list.Find(&b);
  ASSERT_NE(second, nullptr);
  list.RemoveAt(second);
  std::vector<int> walked;
  for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) walked.push_back(*static_cast<int*>(list.GetNext(pos)));
  EXPECT_EQ(walked, (std::vector<int>{1, 3, 2}));
  EXPECT_EQ(list.Find(&b), list.Find(&b, list.Find(&c)));  // only the later one is left

  list.RemoveAt(list.GetHeadPosition());
  list.RemoveAll();
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(list.GetHeadPosition(), nullptr);
}

class CBase : public CCmdTarget {
  DECLARE_DYNAMIC(CBase)
 public:
  std::vector<int> calls;
  void OnBaseOnly() { calls.push_back(1); }
  virtual void OnShared() { calls.push_back(2); }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNAMIC(CBase, CObject)
BEGIN_MESSAGE_MAP(CBase, CCmdTarget)
  ON_CONTROL(0, 10, OnBaseOnly)
  ON_CONTROL(0, 11, OnShared)
END_MESSAGE_MAP()

class CDerived : public CBase {
  DECLARE_DYNAMIC(CDerived)
 public:
  void OnDerivedClick() { calls.push_back(3); }
  void OnSelChange() { calls.push_back(4); }
  LRESULT OnPrivate(WPARAM wParam, LPARAM lParam) {
    calls.push_back(5);
    return static_cast<LRESULT>(wParam) + lParam;
  }
  DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNAMIC(CDerived, CBase)
BEGIN_MESSAGE_MAP(CDerived, CBase)
  ON_CONTROL(0, 11, OnDerivedClick)
  ON_CONTROL(1, 12, OnSelChange)
  ON_MESSAGE(WM_USER + 20, OnPrivate)
END_MESSAGE_MAP()

WPARAM Command(int id, int code) { return static_cast<WPARAM>((code << 16) | id); }

TEST(MessageMapTest, MostDerivedEntryWinsAndBasesAreSearchedToo) {
  CDerived target;
  LRESULT result = -1;
  EXPECT_TRUE(target.DispatchMapped(WM_COMMAND, Command(11, 0), 0, result));
  EXPECT_TRUE(target.DispatchMapped(WM_COMMAND, Command(10, 0), 0, result));
  EXPECT_TRUE(target.DispatchMapped(WM_COMMAND, Command(12, 1), 0, result));
  EXPECT_FALSE(target.DispatchMapped(WM_COMMAND, Command(12, 5), 0, result));  // other code
  EXPECT_FALSE(target.DispatchMapped(WM_COMMAND, Command(13, 0), 0, result));  // other control
  EXPECT_TRUE(target.DispatchMapped(WM_USER + 20, 2, 40, result));
  EXPECT_EQ(result, 42);
  EXPECT_EQ(target.calls, (std::vector<int>{3, 1, 4, 5}));

  CBase base;
  EXPECT_TRUE(base.DispatchMapped(WM_COMMAND, Command(11, 0), 0, result));
  EXPECT_FALSE(base.DispatchMapped(WM_USER + 20, 0, 0, result));
  EXPECT_EQ(base.calls, (std::vector<int>{2}));
}

TEST(RuntimeClassTest, EachClassNamesItselfAndItsBase) {
  CDerived derived;
  const CRuntimeClass* runtimeClass = static_cast<const CObject&>(derived).GetRuntimeClass();
  EXPECT_STREQ(runtimeClass->m_lpszClassName, "CDerived");
  EXPECT_EQ(runtimeClass->m_pBaseClass, RUNTIME_CLASS(CBase));
  EXPECT_EQ(runtimeClass->m_pBaseClass->m_pBaseClass, RUNTIME_CLASS(CObject));
  EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
}

}  // namespace
