/*
 * Rewrites a finished workbook, a zip archive, entry by entry into a second file beside it, then
 * renames that file over the first. TORVEBOMXlsxMarkQuotePrefix walks the entries and hands each
 * to Copy, which passes compressed bytes straight through except for the style sheet: that one is
 * unpacked, edited as text by Marked and compressed again. The workbook stays as it was until the
 * rename, and a failure while copying, closing or renaming removes the second file.
 */
#include "host/xlsx/TORVEBOMXlsxQuotePrefix.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr const char* kStyles = "xl/styles.xml";

struct UnzipCloser {
  void operator()(void* file) const { unzClose(static_cast<unzFile>(file)); }
};
struct ZipCloser {
  void operator()(void* file) const { zipClose(static_cast<zipFile>(file), nullptr); }
};

// Adds quotePrefix="1" to each <xf numFmtId="49" ...> inside <cellXfs>.
std::string Marked(std::string styles) {
  // The search passes by <cellStyleXfs>, whose formats stay unmarked. Without both tags the text
  // comes back unchanged.
  const std::size_t begin = styles.find("<cellXfs");
  const std::size_t end = styles.find("</cellXfs>", begin == std::string::npos ? 0 : begin);
  if (begin == std::string::npos || end == std::string::npos) return styles;
  const std::string xf = "<xf numFmtId=\"49\" ";
  std::size_t at = begin;
  std::size_t limit = end;
  while ((at = styles.find(xf, at)) != std::string::npos && at < limit) {
    styles.insert(at + xf.size(), "quotePrefix=\"1\" ");
    // The inserted text is 16 characters long, so the closing tag moves by as much: from 300 to
    // 316 after the first insertion. A fixed limit would miss the last formats.
    limit += 16;
    at += xf.size();
  }
  return styles;
}

bool Copy(unzFile in, zipFile out, std::string& error) {
  char name[1024];
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(in, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
    error = "cannot read a part of the workbook";
    return false;
  }
  zip_fileinfo zipInfo{};
  zipInfo.dosDate = info.dosDate;
  const bool styles = std::string(name) == kStyles;
  // A raw open fills these with the entry's own method and level, which the writer must record for
  // the copied bytes to unpack.
  int method = 0;
  int level = 0;
  // The styles are read plain and written anew; every other part is copied raw.
  if (unzOpenCurrentFile2(in, &method, &level, styles ? 0 : 1) != UNZ_OK) {
    error = std::string("cannot read ") + name + " of the workbook";
    return false;
  }
  std::vector<char> data;
  char buffer[1 << 16];
  for (int read; (read = unzReadCurrentFile(in, buffer, sizeof buffer)) != 0;) {
    if (read < 0) {
      unzCloseCurrentFile(in);
      error = std::string("cannot read ") + name + " of the workbook";
      return false;
    }
    if (styles) {
      // Collected whole, since a tag to be matched may straddle two reads.
      data.insert(data.end(), buffer, buffer + read);
      continue;
    }
    if (data.empty()) {
      // Opened in raw mode, so the writer stores the bytes without compressing them a second time.
      if (zipOpenNewFileInZip2_64(out, name, &zipInfo, nullptr, 0, nullptr, 0, nullptr, method, level, 1,
                                  info.uncompressed_size >= 0xFFFFFFFFu) != ZIP_OK) {
        unzCloseCurrentFile(in);
        error = "cannot write the workbook";
        return false;
      }
      data.push_back(0);  // the entry is open
    }
    if (zipWriteInFileInZip(out, buffer, static_cast<unsigned>(read)) != ZIP_OK) {
      unzCloseCurrentFile(in);
      error = "cannot write the workbook";
      return false;
    }
  }
  unzCloseCurrentFile(in);
  if (styles) {
    const std::string text = Marked(std::string(data.begin(), data.end()));
    if (zipOpenNewFileInZip64(out, name, &zipInfo, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION,
                              0) != ZIP_OK ||
        zipWriteInFileInZip(out, text.data(), static_cast<unsigned>(text.size())) != ZIP_OK ||
        zipCloseFileInZip(out) != ZIP_OK) {
      error = "cannot write the workbook";
      return false;
    }
    return true;
  }
  if (data.empty()) {  // an empty part
    if (zipOpenNewFileInZip2_64(out, name, &zipInfo, nullptr, 0, nullptr, 0, nullptr, method, level, 1, 0) != ZIP_OK) {
      error = "cannot write the workbook";
      return false;
    }
  }
  // The writer saw only compressed bytes and cannot work out the unpacked size or checksum, so
  // both come from the source entry.
  if (zipCloseFileInZipRaw64(out, info.uncompressed_size, info.crc) != ZIP_OK) {
    error = "cannot write the workbook";
    return false;
  }
  return true;
}

}  // namespace

bool TORVEBOMXlsxMarkQuotePrefix(const std::string& path, std::string& error) {
  const std::string marked = path + ".quote";
  {
    std::unique_ptr<void, UnzipCloser> in(unzOpen64(path.c_str()));
    if (!in) {
      error = "cannot read back " + path;
      return false;
    }
    std::unique_ptr<void, ZipCloser> out(zipOpen64(marked.c_str(), APPEND_STATUS_CREATE));
    if (!out) {
      error = "cannot write " + marked;
      return false;
    }
    for (int status = unzGoToFirstFile(in.get()); status == UNZ_OK; status = unzGoToNextFile(in.get())) {
      if (!Copy(in.get(), out.get(), error)) {
        // Closed before it is removed, as some platforms refuse to delete an open file.
        out.reset();
        std::remove(marked.c_str());
        return false;
      }
    }
    // Closing writes the archive's central directory, so its result decides whether the new file
    // is complete. release() keeps the deleter from closing it a second time.
    if (zipClose(out.release(), nullptr) != ZIP_OK) {
      std::remove(marked.c_str());
      error = "cannot write " + marked;
      return false;
    }
  }
  if (std::rename(marked.c_str(), path.c_str()) != 0) {
    std::remove(marked.c_str());
    error = "cannot replace " + path;
    return false;
  }
  return true;
}
