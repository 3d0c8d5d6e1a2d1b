/*
 * Wraps a dynamic array so that its last item is the top.
 */
#include "platform/base/TORVStack.h"

void* TORVStack::Pop() {
  void* top = nullptr;
  m_items.PopBack(top);
  return top;
}

void* TORVStack::Top() const {
  void* const* top = m_items.At(m_items.GetCount() - 1);
  return top == nullptr ? nullptr : *top;
}
