/*
 * Saves three static options when made and writes all three back when destroyed, so a test may
 * change them in between.
 */
#include "tests/support/MissingComponentsOption.h"

#include "frame/TORVEBOMOptionDoc.h"

namespace torvtest {

MissingComponentsOption::MissingComponentsOption()
    : m_missing(TORVEBOMOptionDoc::_enableMissingComponentsData),
      m_suppressed(TORVEBOMOptionDoc::_translateSuppressed),
      m_multiProcess(TORVEBOMOptionDoc::_importPartsMP) {}

// Delegating first saves the old value before the next line overwrites it.
MissingComponentsOption::MissingComponentsOption(bool keepMissing) : MissingComponentsOption() {
  TORVEBOMOptionDoc::_enableMissingComponentsData = keepMissing;
}

MissingComponentsOption::~MissingComponentsOption() {
  TORVEBOMOptionDoc::_enableMissingComponentsData = m_missing;
  TORVEBOMOptionDoc::_translateSuppressed = m_suppressed;
  TORVEBOMOptionDoc::_importPartsMP = m_multiProcess;
}

}  // namespace torvtest
