/*
 * Wraps a descriptor in blocking reads that report their own errors and remember a failure, so the
 * caller can tell it from the end of the file.
 */
#include "BenchInputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

BenchInputFile::BenchInputFile(const char* path, const char* program)
    : m_fd(::open(path, O_RDONLY | O_CLOEXEC)), m_path(path), m_program(program) {
  if (m_fd < 0) std::fprintf(stderr, "%s: cannot open %s: %s\n", program, path, std::strerror(errno));
}

BenchInputFile::~BenchInputFile() {
  if (m_fd >= 0) ::close(m_fd);
}

std::size_t BenchInputFile::Read(void* buffer, std::size_t size) {
  if (!Ok()) return 0;
  while (true) {
    ssize_t got = ::read(m_fd, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    // A signal that arrives before any data was read is no failure, so the same read is tried
    // again.
    if (errno == EINTR) continue;
    std::fprintf(stderr, "%s: reading %s failed: %s\n", m_program, m_path, std::strerror(errno));
    m_failed = true;
    return 0;
  }
}
