#include "platform/afx/afx_ptr_list.h"

#include <new>

struct CPtrListNode {
  CPtrListNode* next = nullptr;
  CPtrListNode* previous = nullptr;
  void* element = nullptr;
};

POSITION CPtrList::AddTail(void* element) {
  auto* node = new (std::nothrow) CPtrListNode{nullptr, m_tail, element};
  if (node == nullptr) return nullptr;
  if (m_tail != nullptr) {
    m_tail->next = node;
  } else {
    m_head = node;
  }
  m_tail = node;
  ++m_count;
  return node;
}

void*& CPtrList::GetNext(POSITION& position) {
  CPtrListNode* node = position;
  position = node->next;
  return node->element;
}

void* CPtrList::GetAt(POSITION position) const { return position->element; }

POSITION CPtrList::Find(void* element, POSITION start) const {
  for (CPtrListNode* node = start != nullptr ? start : m_head; node != nullptr; node = node->next) {
    if (node->element == element) return node;
  }
  return nullptr;
}

void CPtrList::RemoveAt(POSITION position) {
  if (position->previous != nullptr) {
    position->previous->next = position->next;
  } else {
    m_head = position->next;
  }
  if (position->next != nullptr) {
    position->next->previous = position->previous;
  } else {
    m_tail = position->previous;
  }
  delete position;
  --m_count;
}

void CPtrList::RemoveAll() {
  while (m_head != nullptr) RemoveAt(m_head);
}
