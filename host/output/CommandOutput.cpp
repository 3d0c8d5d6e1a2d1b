/*
 * Sends a command's output to stdout or to a file through a callback that does the writing. Text
 * goes to the stream the callback gets; binary output goes to the path it gets, so for stdout it
 * takes a detour through a scratch file.
 */
#include "host/output/CommandOutput.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "host/HostFailure.h"
#include "road/TORVEBOMRoadOutputFile.h"

namespace ebomhost {
namespace {

// A named temporary file in $TMPDIR (or /tmp), removed with the object.
class ScratchFile {
 public:
  ScratchFile() {
    const char* folder = std::getenv("TMPDIR");
    m_path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/ebom-XXXXXX";
    // mkstemp creates the file and puts its real name into m_path in place of the X's.
    int descriptor = ::mkstemp(m_path.data());
    if (descriptor < 0) throw HostFailure("cannot create a temporary file in " + m_path.substr(0, m_path.rfind('/')));
    ::close(descriptor);
  }
  ~ScratchFile() { ::unlink(m_path.c_str()); }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace

void WriteOutput(const std::string& input, const std::string& output, bool binary,
                 const std::function<void(std::ostream& out, const std::string& path)>& write) {
  // Fills the stream argument for binary writers; what lands in it is dropped.
  std::ostringstream none;
  if (output.empty()) {
    if (!binary) {
      write(std::cout, {});
      return;
    }
    if (::isatty(STDOUT_FILENO) == 1) throw HostFailure("XLSX is binary: give --output FILE or redirect stdout");
    ScratchFile scratch;
    write(none, scratch.Path());
    std::ifstream in(scratch.Path(), std::ios::binary);
    std::cout << in.rdbuf();
    return;
  }
  std::error_code error;
  // Compares the files themselves, so a link to the input is caught too. An output that does not
  // exist yet gives false and passes.
  if (std::filesystem::equivalent(input, output, error))
    throw HostFailure("refusing to write " + output + ": it is the input file; give another output file");
  TORVEBOMRoadOutputFile temporary(output);
  if (binary) {
    try {
      write(none, temporary.Path());
    } catch (const HostFailure& failure) {
      // The writer knows only the temporary file: the user knows the output.
      std::string text = failure.what();
      const std::size_t at = text.find(temporary.Path());
      if (at != std::string::npos) text.replace(at, temporary.Path().size(), output);
      throw HostFailure(text);
    }
  } else {
    std::ofstream out(temporary.Path(), std::ios::binary | std::ios::trunc);
    write(out, {});
    // Closed before the test, since the last buffered bytes may fail only when flushed.
    out.close();
    if (!out) throw HostFailure("cannot write " + output + ": " + std::strerror(errno != 0 ? errno : EIO));
  }
  // Reached only if nothing above threw, so a failed write is not committed.
  temporary.Commit();
}

}  // namespace ebomhost
