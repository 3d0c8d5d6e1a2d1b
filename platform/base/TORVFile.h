#pragma once
#include "platform/base/TORVBaseExport.h"
#include "platform/base/TORVFilePath.h"
#include "platform/base/TORVReferenceCount.h"
#include "platform/base/TORVReferenceHandle.h"
#include "platform/base/TORVResult.h"

// A file the framework has opened for a document: it knows its path. Counted, and
// shared through TORVFileHandle.
class TORVBASE_EXPORT TORVFile : public TORVReferenceCount {
 public:
  explicit TORVFile(const TORVFilePath& path);
  ~TORVFile() override;
  // Always succeeds.
  TORVResult GetFilePath(TORVFilePath& path) const;
  // The path's text, as given.
  TORVResult GetFileName(TORVString& name) const;

 private:
  TORVFilePath m_path;
};

class TORVBASE_EXPORT TORVFileHandle : public TORVReferenceHandle {
 public:
  TORVFileHandle(TORVFile* file = nullptr) : TORVReferenceHandle(file) {}
  TORVFile* operator->() const noexcept { return static_cast<TORVFile*>(m_object); }
  TORVFile* Get() const noexcept { return static_cast<TORVFile*>(m_object); }
};
