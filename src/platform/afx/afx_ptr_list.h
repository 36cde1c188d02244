// A doubly linked list of pointers walked with positions, as the framework's
// programs use it: add at the tail, walk from the head, remove at a position.
#pragma once

#include <cstddef>

struct CPtrListNode;
using POSITION = CPtrListNode*;

class CPtrList {
 public:
  CPtrList() = default;
  ~CPtrList() { RemoveAll(); }
  CPtrList(const CPtrList&) = delete;
  CPtrList& operator=(const CPtrList&) = delete;

  // Returns the new node's position, or null when no node can be had.
  POSITION AddTail(void* element);
  POSITION GetHeadPosition() const { return m_head; }
  // Returns the element at `position` and moves it to the next node (null after the tail).
  void*& GetNext(POSITION& position);
  void* GetAt(POSITION position) const;
  // The first node holding `element` at or after `start` (the head when null).
  POSITION Find(void* element, POSITION start = nullptr) const;
  void RemoveAt(POSITION position);
  // Removes the nodes; the elements are the caller's.
  void RemoveAll();
  int GetCount() const { return m_count; }
  bool IsEmpty() const { return m_count == 0; }

 private:
  CPtrListNode* m_head = nullptr;
  CPtrListNode* m_tail = nullptr;
  int m_count = 0;
};
