#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

#include "plugins/gltf/TORVEBOMGltfExport.h"
#include "plugins/gltf/TORVEBOMTriangleSource.h"

// What a part file (STL or glTF) may hold before its reader gives up on it.
struct TORVEBOMGeometryLimits {
  std::uint64_t maxBytes = std::uint64_t{1} << 30;
  std::uint32_t maxTriangles = 20000000;
  // An ASCII word (keyword or number) longer than this is no STL.
  std::size_t maxWord = 128;
};

// Reads the triangles of one STL file, ASCII or binary, one at a time, so that memory
// stays the same whatever the file's size. Binary is told from ASCII by the size the
// header's triangle count implies. Every fault (truncated, not STL, a value that is not
// finite, over a limit) ends the reading with one sentence in GetError. Borrows the
// stream, which must be at its start and seekable.
class TORVEBOMGLTF_EXPORT TORVEBOMStlReader : public TORVEBOMTriangleSource {
 public:
  TORVEBOMStlReader(std::FILE* file, std::uint64_t size, const TORVEBOMGeometryLimits& limits = {});

  // The next triangle's three vertices (x, y, z each); false at the end of the file
  // or on a fault.
  bool Next(std::array<float, 9>& vertices) override;
  // Empty unless a fault ended the reading.
  const std::string& GetError() const override { return m_error; }
  std::uint32_t GetTriangleCount() const override { return m_triangles; }
  bool IsBinary() const { return m_kind == Kind::kBinary; }

 private:
  enum class Kind { kUnknown, kBinary, kAscii, kDone };

  bool Fail(const std::string& error);
  bool Detect();
  bool NextBinary(std::array<float, 9>& vertices);
  bool NextAscii(std::array<float, 9>& vertices);
  // The next whitespace-separated word; false at the end of the file or on a fault.
  bool Word(std::string& word);
  bool Expect(const char* keyword);
  bool Number(float& value);
  void SkipLine();

  std::FILE* m_file;
  std::uint64_t m_size;
  TORVEBOMGeometryLimits m_limits;
  Kind m_kind = Kind::kUnknown;
  std::uint32_t m_expected = 0;
  std::uint32_t m_triangles = 0;
  std::uint64_t m_offset = 0;
  std::string m_error;
  std::string m_word;
  bool m_atLineStart = false;
};
