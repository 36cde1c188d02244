// One named viewer that listens for the device: where it listens and the name
// the user knows it by. The client list owns its entries and destroys them
// through the virtual destructor.
#pragma once

#include <cstddef>
#include <new>

#include "platform/afx/afx_object.h"
#include "platform/afx/afx_string.h"

class CClientEntry : public CObject {
 public:
  CClientEntry() = default;
  ~CClientEntry() override;

  // Entries come from the device's heap and are made only with
  // `new (std::nothrow)`, so running out of memory gives a null entry that
  // the caller can see, never an exception.
  static void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept;
  static void operator delete(void* block) noexcept;
  static void operator delete(void* block, const std::nothrow_t&) noexcept;

  CString m_strHost;  // host name or dotted address, optionally ":port"
  CString m_strName;  // shown in the lists; the registry value's name
};
