/*
 * Switches the calling thread to a copy of its locale whose numeric part is "C" and switches back
 * on destruction; if the copy cannot be made, both steps do nothing.
 */
#include "platform/base/TORVLocalNumericLocaleOverride.h"

#include <locale.h>

TORVLocalNumericLocaleOverride::TORVLocalNumericLocaleOverride() : m_previous(nullptr), m_override(nullptr) {
  locale_t current = uselocale(static_cast<locale_t>(0));
  locale_t base = duplocale(current);
  if (base == static_cast<locale_t>(0)) return;
  // On success newlocale takes over base, so only the failure path frees it.
  locale_t numericC = newlocale(LC_NUMERIC_MASK, "C", base);
  if (numericC == static_cast<locale_t>(0)) {
    freelocale(base);
    return;
  }
  m_previous = current;
  m_override = numericC;
  uselocale(numericC);
}

TORVLocalNumericLocaleOverride::~TORVLocalNumericLocaleOverride() {
  if (m_override == nullptr) return;
  uselocale(static_cast<locale_t>(m_previous));
  freelocale(static_cast<locale_t>(m_override));
}
