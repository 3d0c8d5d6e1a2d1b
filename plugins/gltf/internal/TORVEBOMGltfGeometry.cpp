/*
 * Turns the part files of the placed documents into vertex data in two passes over the disk. Scan
 * chooses a reader by file ending, measures the triangles and gives each usable file a byte range;
 * Emit opens the same files again in the same order and writes position and normal for each
 * corner. What Scan stored (count and bounds) is what Emit checks the second reading against, and
 * both scale through one function so that the numbers compare exactly. Scan has to run first,
 * since MeshOf and Emit work from the tables it fills.
 */
#include "plugins/gltf/internal/TORVEBOMGltfGeometry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "plugins/gltf/TORVEBOMGltfPartReader.h"
#include "plugins/gltf/internal/TORVEBOMGltfSink.h"

namespace {
// Lets the smart pointer close the stream on every way out, the early returns of Emit included.
struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

enum class PartKind { kNone, kStl, kGltf };

// `end` has to be in lower case: only the file's own ASCII letters are folded, so "PART.STL"
// matches ".stl".
bool EndsWith(const std::string& file, const char* end) {
  const std::size_t n = std::strlen(end);
  if (file.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = file[file.size() - n + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != end[i]) return false;
  }
  return true;
}

// Judged by the name alone; the contents are first looked at by the reader that this choice
// selects.
PartKind KindOf(const std::string& file) {
  if (EndsWith(file, ".stl")) return PartKind::kStl;
  if (EndsWith(file, ".gltf") || EndsWith(file, ".glb")) return PartKind::kGltf;
  return PartKind::kNone;
}

// The folder a glTF part's reader is given: "/a/b.gltf" gives "/a", "/b.gltf" gives "/", and a
// bare "b.gltf" gives ".".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The reader of a part file by its kind; a glTF part is in metres already.
std::unique_ptr<TORVEBOMTriangleSource> SourceFor(const std::string& path, std::FILE* file, std::uint64_t size,
                                                  const TORVEBOMGeometryLimits& limits) {
  // Whatever is not glTF goes to the STL reader, so files of kind kNone have to be sorted out
  // before, as Scan does.
  if (KindOf(path) == PartKind::kGltf)
    return std::make_unique<TORVEBOMGltfPartReader>(file, size, FolderOf(path), limits);
  return std::make_unique<TORVEBOMStlReader>(file, size, limits);
}

// Opens a regular file for reading; a FIFO or a device is refused before it can block.
File OpenRegular(const std::string& path, std::uint64_t& size, std::string& error) {
  // O_NONBLOCK keeps the open itself from waiting on a FIFO. The type is then asked of the
  // descriptor, not the path, so the answer holds for the very file that is read.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    error = "cannot be opened";
    return nullptr;
  }
  struct stat info;
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(descriptor);
    error = "is not a regular file";
    return nullptr;
  }
  // From here the stream owns the descriptor; only when fdopen fails does it have to be closed by
  // hand.
  File file(::fdopen(descriptor, "rb"));
  if (!file) {
    ::close(descriptor);
    error = "cannot be opened";
    return nullptr;
  }
  size = static_cast<std::uint64_t>(info.st_size);
  return file;
}

// A vertex as it goes into the buffer: in metres, rounded to float once.
float Scaled(float value, double metres) { return static_cast<float>(static_cast<double>(value) * metres); }

// Cross product of the two edges that leave the first corner, brought to length 1. The corners
// (0,0,0), (1,0,0), (0,1,0) give (0,0,1), so the corner order decides the side. It works on
// unscaled values, as a positive scale does not turn a normal.
std::array<float, 3> Normal(const std::array<float, 9>& v) {
  const double a[3] = {double(v[3]) - v[0], double(v[4]) - v[1], double(v[5]) - v[2]};
  const double b[3] = {double(v[6]) - v[0], double(v[7]) - v[1], double(v[8]) - v[2]};
  const double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // A triangle without area has no direction, yet glTF wants unit normals, so +Z stands in. The
  // negated comparison catches NaN as well.
  if (!(length > 0.0) || !std::isfinite(length)) return {0.0f, 0.0f, 1.0f};
  return {static_cast<float>(n[0] / length), static_cast<float>(n[1] / length), static_cast<float>(n[2] / length)};
}
}  // namespace

std::string TORVEBOMGltfGeometry::PathOf(const std::string& file) const {
  if (file.empty() || file[0] == '/' || m_settings.geometryFolder.empty()) return file;
  return m_settings.geometryFolder + "/" + file;
}

void TORVEBOMGltfGeometry::Scan(const TORVEBOMAssemblyTree& tree, const std::vector<bool>& used,
                                TORVEBOMGltfReport& report) {
  // Every document starts at -1 and keeps it when it is not placed, has no readable kind or fails
  // below. `used` needs one entry per document.
  m_meshOfDocument.assign(static_cast<std::size_t>(tree.GetDocumentCount()), -1);
  for (int d = 0; d < tree.GetDocumentCount(); ++d) {
    if (!used[static_cast<std::size_t>(d)]) continue;
    const std::string file = tree.GetDocument(d)->filePath.toUTF8();
    // Such a document only raises the count; a file that was tried and failed also gets a line
    // among the problems.
    if (!m_settings.readGeometry || KindOf(file) == PartKind::kNone) {
      ++report.documentsWithoutGeometry;
      continue;
    }
    std::uint64_t size = 0;
    std::string error;
    File stream = OpenRegular(PathOf(file), size, error);
    TORVEBOMGltfMesh mesh;
    mesh.document = d;
    mesh.file = file;
    mesh.metres = KindOf(file) == PartKind::kGltf ? 1.0 : m_metres;
    // Inverted bounds, so that the first vertex sets both. If no vertex arrives they stay infinite
    // and the check after the loop refuses the mesh.
    mesh.min = {INFINITY, INFINITY, INFINITY};
    mesh.max = {-INFINITY, -INFINITY, -INFINITY};
    if (stream) {
      std::unique_ptr<TORVEBOMTriangleSource> source = SourceFor(PathOf(file), stream.get(), size, m_settings.geometryLimits);
      TORVEBOMTriangleSource& reader = *source;
      std::array<float, 9> v;
      while (reader.Next(v))
        for (std::size_t i = 0; i < 9; ++i) {
          const float value = Scaled(v[i], mesh.metres);
          // The nine values are three corners of x, y, z, so i % 3 is the axis.
          mesh.min[i % 3] = std::fmin(mesh.min[i % 3], value);
          mesh.max[i % 3] = std::fmax(mesh.max[i % 3], value);
        }
      error = reader.GetError();
      mesh.triangles = reader.GetTriangleCount();
      // Scaling can push a value past the range of float, and JSON could not hold an infinite
      // bound. A reader's own error goes first and skips this test.
      for (std::size_t i = 0; i < 3 && error.empty(); ++i)
        if (!std::isfinite(mesh.min[i]) || !std::isfinite(mesh.max[i]))
          error = "holds a vertex that is out of range in metres";
    }
    if (!error.empty()) {
      report.geometryProblems.push_back(file + ": " + error);
      ++report.documentsWithoutGeometry;
      continue;
    }
    // Only accepted files take up bytes, so the ranges lie end to end in the order in which Emit
    // writes. A first mesh of 2 triangles takes 2 * 3 * 24 = 144 bytes and the next one starts at
    // 144.
    mesh.byteOffset = m_bytes;
    m_bytes += mesh.ByteLength();
    m_meshOfDocument[static_cast<std::size_t>(d)] = static_cast<int>(m_meshes.size());
    m_meshes.push_back(std::move(mesh));
  }
}

int TORVEBOMGltfGeometry::MeshOf(int document) const {
  // The size test also answers -1 for calls made before Scan, when the table is empty.
  if (document < 0 || static_cast<std::size_t>(document) >= m_meshOfDocument.size()) return -1;
  return m_meshOfDocument[static_cast<std::size_t>(document)];
}

bool TORVEBOMGltfGeometry::Emit(TORVEBOMGltfSink& sink, bool base64, std::string& error) const {
  // A block is 4096 triangles of 18 floats (3 corners with position and normal), 294912 bytes. A
  // triangle's 72 bytes divide by 3, so a base64 run that starts without a carry has none between
  // blocks.
  constexpr std::size_t kTriangles = 4096;
  std::vector<float> block;
  block.reserve(kTriangles * 18);
  for (const TORVEBOMGltfMesh& mesh : m_meshes) {
    std::uint64_t size = 0;
    File stream = OpenRegular(PathOf(mesh.file), size, error);
    if (!stream) {
      error = mesh.file + " " + error + " any more";
      return false;
    }
    std::unique_ptr<TORVEBOMTriangleSource> source = SourceFor(PathOf(mesh.file), stream.get(), size, m_settings.geometryLimits);
    TORVEBOMTriangleSource& reader = *source;
    std::array<float, 9> v;
    std::uint32_t count = 0;
    // The floats go out as they lie in memory, which is glTF's little-endian layout on a
    // little-endian machine.
    auto flush = [&]() {
      const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
      if (base64)
        sink.Base64(bytes, block.size() * sizeof(float));
      else
        sink.Bytes(bytes, block.size() * sizeof(float));
      block.clear();
    };
    // The count is tested before Next, so a file that has grown is read no further than the size
    // its byte range was made for. One that has shrunk shows in the count after the loop.
    while (count < mesh.triangles && reader.Next(v)) {
      ++count;
      const std::array<float, 3> normal = Normal(v);
      for (std::size_t corner = 0; corner < 3; ++corner) {
        for (std::size_t i = 0; i < 3; ++i) {
          const float value = Scaled(v[corner * 3 + i], mesh.metres);
          // No tolerance is needed: both passes round through Scaled, so an unchanged file gives
          // the same floats. On a failure the blocks already flushed stay in the sink.
          if (value < mesh.min[i] || value > mesh.max[i]) {
            error = mesh.file + " changed while it was being written";
            return false;
          }
          block.push_back(value);
        }
        block.insert(block.end(), normal.begin(), normal.end());
      }
      if (block.size() >= kTriangles * 18) flush();
    }
    if (count != mesh.triangles) {
      error = mesh.file + " changed while it was being written";
      return false;
    }
    // Writes the last, partly filled block before the next mesh begins; it may be empty.
    flush();
  }
  return true;
}
