/*
 * Stores the path given at construction and copies it out, as a path object or as its whole text,
 * folders included.
 */
#include "platform/base/TORVFile.h"

TORVFile::TORVFile(const TORVFilePath& path) : TORVReferenceCount("TORVFile"), m_path(path) {}

TORVFile::~TORVFile() = default;

TORVResult TORVFile::GetFilePath(TORVFilePath& path) const {
  path = m_path;
  return TORV_S_OK;
}

TORVResult TORVFile::GetFileName(TORVString& name) const {
  name = m_path.GetString();
  return TORV_S_OK;
}
