/*
 * Turns a glTF part file into a stream of triangles, three placed corners per call. The first Next
 * runs Load, which reads the whole file, splits off a GLB's binary chunk, parses the JSON, loads
 * the buffers and walks the default scene into a flat list of draws. Loading checks the ranges and
 * indices that a draw uses, so the later calls just step a cursor through the draws, fetch corners
 * and apply the matrix. The draws point into the loaded buffers, which must stay unchanged once
 * the walk has begun. A fault keeps its first message and empties the list, which ends the stream.
 */
#include "plugins/gltf/TORVEBOMGltfPartReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <new>
#include <nlohmann/json.hpp>
#include <vector>

#include "plugins/gltf/internal/TORVEBOMGltfPlacement.h"

namespace {
using Json = nlohmann::json;
using Matrix = TORVEBOMGltfMatrix;

constexpr int kMaxNesting = 64;
// Read low byte first, these are the characters "glTF", "JSON" and "BIN" with a zero byte, as the
// GLB container defines them.
constexpr std::uint32_t kGlbMagic = 0x46546C67;
constexpr std::uint32_t kChunkJson = 0x4E4F534A;
constexpr std::uint32_t kChunkBin = 0x004E4942;

// Assembles the value from the highest byte down, so the result is little-endian on any host and
// the address needs no alignment. The cast to unsigned char keeps a byte of 0x80 or more from
// being sign-extended over the others. Bytes 02 00 00 00 give 2. The caller makes sure that four
// bytes are there.
std::uint32_t ReadU32(const char* bytes) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

// How deep arrays and objects nest, strings skipped; stops counting past the limit.
bool NestsTooDeep(const std::string& text) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string
      // and brackets behind it are not counted.
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // Level 64 still passes; the 65th open bracket stops the scan.
      if (++depth > kMaxNesting) return true;
    } else if (c == ']' || c == '}') {
      // Unbalanced text can take the depth below zero. That does no harm here, as the parser
      // refuses such text afterwards.
      --depth;
    }
  }
  return false;
}

// Appends the bytes decoded from `from` up to the first '=' or the end. Each character adds six
// bits and a byte leaves as soon as eight are waiting: "TW" gives 19 and 22, so bits is 1238 with
// 12 waiting, and 1238 >> 4 is 77, the letter M. A character outside the alphabet, white space
// included, is a failure.
bool DecodeBase64(const std::string& text, std::size_t from, std::string& out) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  unsigned bits = 0;
  int count = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '=') break;
    const int v = value(text[i]);
    if (v < 0) return false;
    // Old bits run off the top of the unsigned value without effect, because at most 12 low bits
    // are still wanted.
    bits = (bits << 6) | static_cast<unsigned>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return true;
}

// A member of an object, null when the value is no object or has no such member:
// never the undefined lookup of a const operator[].
const Json& Member(const Json& object, const char* key) {
  // Static, so the returned reference outlives the call and lookups can be chained, as Load does
  // for asset and version.
  static const Json none;
  if (!object.is_object()) return none;
  const auto found = object.find(key);
  return found == object.end() ? none : *found;
}

// Leaves `out` as it was and succeeds when the key is absent, so the caller's defaults stand. A
// member that is present must be an array of exactly `count` numbers.
bool Numbers(const Json& node, const char* key, std::size_t count, double* out) {
  const auto found = node.find(key);
  if (found == node.end()) return true;
  if (!found->is_array() || found->size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    if (!(*found)[i].is_number()) return false;
    out[i] = (*found)[i].get<double>();
  }
  return true;
}

// The node's own placement, column by column: entries 0 to 3 are the first column and 12 to 14 the
// translation. A `matrix` member wins over translation, rotation and scale, which are then not
// looked at.
bool LocalMatrix(const Json& node, Matrix& m) {
  m = TORVEBOMGltfPlacement::Identity();
  if (node.contains("matrix")) return Numbers(node, "matrix", 16, m.data());
  double t[3] = {0, 0, 0}, r[4] = {0, 0, 0, 1}, s[3] = {1, 1, 1};
  if (!Numbers(node, "translation", 3, t) || !Numbers(node, "rotation", 4, r) || !Numbers(node, "scale", 3, s))
    return false;
  const double x = r[0], y = r[1], z = r[2], w = r[3];
  // The unit quaternion as a rotation, listed column by column. For a quarter turn about Z, z and
  // w are both about 0.7071, and the first column becomes (0, 1, 0): X turns into Y.
  const double rotation[9] = {1 - 2 * (y * y + z * z), 2 * (x * y + z * w),     2 * (x * z - y * w),
                              2 * (x * y - z * w),     1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
                              2 * (x * z + y * w),     2 * (y * z - x * w),     1 - 2 * (x * x + y * y)};
  // Scaling a whole column applies the scale before the rotation, the order glTF prescribes.
  for (std::size_t column = 0; column < 3; ++column)
    for (std::size_t row = 0; row < 3; ++row) m[column * 4 + row] = rotation[column * 3 + row] * s[column];
  m[12] = t[0];
  m[13] = t[1];
  m[14] = t[2];
  return true;
}

// A non-negative integer member below `limit`; `fallback` when absent.
bool Index(const Json& object, const char* key, std::uint64_t limit, std::uint64_t& out, bool required,
           std::uint64_t fallback = 0) {
  const auto found = object.find(key);
  if (found == object.end()) {
    // The fallback is not held against `limit`, so a caller must pass one that is valid for its
    // use.
    out = fallback;
    return !required;
  }
  // The parser stores a whole number without a sign as unsigned; -1 and 3.0 are of other kinds and
  // are refused.
  if (!found->is_number_unsigned()) return false;
  out = found->get<std::uint64_t>();
  return out < limit;
}

// One run of elements in a buffer: where the first starts and how far apart they are.
struct Elements {
  // Points into a string of Parts::buffers and owns nothing.
  const unsigned char* first = nullptr;
  std::uint64_t stride = 0;
  std::uint64_t count = 0;
  std::uint32_t componentType = 0;
};

// One primitive under one node's placement. A mesh placed by two nodes gives two draws over the
// same bytes with different matrices.
struct Draw {
  Elements positions;
  bool indexed = false;
  Elements indices;
  Matrix matrix;
  std::uint64_t triangles = 0;
};
}  // namespace

// The reader's whole state, from the borrowed stream to the cursor. The constructor fills it by
// position, so a new or moved field must be matched there.
struct TORVEBOMGltfPartReader::Parts {
  std::FILE* file;
  std::uint64_t size;
  std::string folder;
  TORVEBOMGeometryLimits limits;
  // Set when loading starts, not when it succeeds, so a failed load is not tried again on a stream
  // that is already consumed.
  bool loaded = false;
  std::string error;
  // Triangles handed out so far, not the number in the file.
  std::uint32_t triangles = 0;
  std::string bin;
  std::vector<std::string> buffers;
  std::vector<Draw> draws;
  // The cursor: `draw` is the current entry of `draws` and `triangle` the next one inside it.
  std::size_t draw = 0;
  std::uint64_t triangle = 0;
  Json document;

  // Keeps the first message, which is the most precise one, since outer callers may fail again
  // with a broader text. Emptying `draws` makes each later Next return false. The result is false
  // so that callers can return the call itself.
  bool Fail(const std::string& text) {
    if (error.empty()) error = text;
    draws.clear();
    return false;
  }

  bool ReadAll(std::string& bytes) {
    // Checked before the resize, so an oversized file does not cost its memory first.
    if (size > limits.maxBytes) return Fail("larger than the limit of " + std::to_string(limits.maxBytes) + " bytes");
    bytes.resize(static_cast<std::size_t>(size));
    if (size > 0 && std::fread(&bytes[0], 1, bytes.size(), file) != bytes.size()) return Fail("cannot be read");
    return true;
  }

  // A GLB file starts with magic, version and total length, then the length and type of the JSON
  // chunk, so the JSON text begins at byte 20. Bytes after the promised length are tolerated. A
  // missing binary chunk is no fault and leaves `bin` empty.
  bool SplitGlb(std::string& bytes, std::string& text) {
    if (bytes.size() < 20) return Fail("truncated: too short for a GLB file");
    if (ReadU32(&bytes[4]) != 2) return Fail("is a GLB file of version " + std::to_string(ReadU32(&bytes[4])) + ", not 2");
    const std::uint64_t length = ReadU32(&bytes[8]);
    if (length > bytes.size()) return Fail("truncated: its header promises " + std::to_string(length) + " bytes, the file has " + std::to_string(bytes.size()));
    const std::uint64_t jsonLength = ReadU32(&bytes[12]);
    if (ReadU32(&bytes[16]) != kChunkJson || 20 + jsonLength > length) return Fail("has no whole JSON chunk");
    text = bytes.substr(20, static_cast<std::size_t>(jsonLength));
    // Chunks start at multiples of four, so the JSON length is rounded up: 101 becomes 104 and the
    // next chunk header is at 124. The sums are 64 bits wide and the lengths 32, so they cannot
    // wrap.
    const std::uint64_t binAt = 20 + ((jsonLength + 3) & ~std::uint64_t{3});
    if (binAt + 8 <= length && ReadU32(&bytes[binAt + 4]) == kChunkBin) {
      const std::uint64_t binLength = ReadU32(&bytes[binAt]);
      if (binAt + 8 + binLength > length) return Fail("truncated: its binary chunk ends after the file");
      bin = bytes.substr(static_cast<std::size_t>(binAt + 8), static_cast<std::size_t>(binLength));
    }
    return true;
  }

  bool ReadBeside(const std::string& name, std::string& data) {
    // A leading dot covers ".." and hidden files, and the separators keep the name in the part's
    // folder. A percent sign is refused because escapes are not decoded here.
    if (name.empty() || name[0] == '.' || name.find_first_of("/\\:%") != std::string::npos)
      return Fail("names a buffer \"" + name.substr(0, 40) + "\" that is not a file beside it");
    const std::string path = folder.empty() ? name : folder + "/" + name;
    // O_NONBLOCK keeps the open from waiting when the name belongs to a FIFO; the check on the
    // descriptor then refuses it.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat info;
    if (descriptor < 0) return Fail("names a buffer file " + name + " that cannot be opened");
    // Asks the open descriptor, not the path, so the file that is checked is the one that is read.
    if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_size) > limits.maxBytes) {
      ::close(descriptor);
      return Fail("names a buffer file " + name + " that is no regular file within the limits");
    }
    data.resize(static_cast<std::size_t>(info.st_size));
    const ssize_t got = data.empty() ? 0 : ::read(descriptor, &data[0], data.size());
    ::close(descriptor);
    if (got != static_cast<ssize_t>(data.size())) return Fail("cannot read its buffer file " + name);
    return true;
  }

  // Fills `buffers` in the order of the JSON list, so a buffer view's index can be used directly.
  // Without a list it succeeds, and any accessor fails later for want of a buffer.
  bool LoadBuffers(bool glb) {
    const auto list = document.find("buffers");
    if (list == document.end()) return true;
    if (!list->is_array()) return Fail("has buffers that are no list");
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < list->size(); ++i) {
      const Json& buffer = (*list)[i];
      std::uint64_t length = 0;
      // Index excludes its limit, hence the one added: a buffer of exactly maxBytes passes.
      if (!buffer.is_object() || !Index(buffer, "byteLength", limits.maxBytes + 1, length, true))
        return Fail("buffer " + std::to_string(i) + " has no byte length within the limits");
      std::string data;
      const auto uri = buffer.find("uri");
      if (uri == buffer.end()) {
        // Just the first buffer of a GLB may lack a uri; it stands for the binary chunk.
        if (!glb || i != 0) return Fail("buffer " + std::to_string(i) + " has no data");
        data = bin;
      } else if (!uri->is_string()) {
        return Fail("buffer " + std::to_string(i) + " has a uri that is no text");
      } else {
        const std::string& text = uri->get_ref<const std::string&>();
        if (text.compare(0, 5, "data:") == 0) {
          const std::size_t comma = text.find(";base64,");
          if (comma == std::string::npos || !DecodeBase64(text, comma + 8, data))
            return Fail("buffer " + std::to_string(i) + " has a data uri that is not base64");
        } else if (!ReadBeside(text, data)) {
          return false;
        }
      }
      // More bytes than declared are accepted, as a binary chunk may end in padding.
      if (data.size() < length) return Fail("buffer " + std::to_string(i) + " holds fewer bytes than its byte length");
      total += data.size();
      if (total > limits.maxBytes) return Fail("has buffers larger than the limit of " + std::to_string(limits.maxBytes) + " bytes");
      buffers.push_back(std::move(data));
    }
    return true;
  }

  // The accessor `index` as elements of `size` bytes, checked against its view and buffer.
  bool Access(std::uint64_t index, bool positions, Elements& out) {
    const Json& accessors = Member(document, "accessors");
    if (!accessors.is_array() || index >= accessors.size()) return Fail("names an accessor that does not exist");
    const Json& accessor = accessors[index];
    if (!accessor.is_object() || accessor.contains("sparse")) return Fail("has a sparse or malformed accessor");
    std::uint64_t type = 0, count = 0, viewIndex = 0, offset = 0;
    const auto kind = accessor.find("type");
    // The limit is exclusive, so 5126, the code for float, is the highest component type let
    // through.
    if (!Index(accessor, "componentType", 5127, type, true) || !Index(accessor, "count", UINT32_MAX, count, true) ||
        kind == accessor.end() || !kind->is_string())
      return Fail("has an accessor without type or count");
    std::uint64_t element = 0;
    if (positions) {
      if (type != 5126 || *kind != "VEC3") return Fail("has positions that are not float VEC3");
      element = 12;
    } else {
      if (*kind != "SCALAR" || (type != 5121 && type != 5123 && type != 5125))
        return Fail("has indices that are not unsigned byte, short or int");
      // The glTF codes for unsigned byte, unsigned short and unsigned int, with their sizes.
      element = type == 5121 ? 1 : type == 5123 ? 2 : 4;
    }
    const Json& views = Member(document, "bufferViews");
    // A list of views that is no array gives a limit of 0, which no index meets, so the lookup
    // below runs on a real array.
    if (!Index(accessor, "bufferView", views.is_array() ? views.size() : 0, viewIndex, true) ||
        !Index(accessor, "byteOffset", UINT32_MAX, offset, false))
      return Fail("has an accessor without a buffer view");
    const Json& view = views[viewIndex];
    std::uint64_t buffer = 0, viewOffset = 0, viewLength = 0, stride = 0;
    if (!view.is_object() || !Index(view, "buffer", buffers.size(), buffer, true) ||
        !Index(view, "byteOffset", UINT32_MAX, viewOffset, false) ||
        !Index(view, "byteLength", UINT32_MAX, viewLength, true) || !Index(view, "byteStride", 253, stride, false))
      return Fail("has a malformed buffer view");
    // Without a stride the elements are packed, each starting where the last one ends.
    if (stride == 0) stride = element;
    if (stride < element) return Fail("has a buffer view whose stride is shorter than its elements");
    if (viewOffset + viewLength > buffers[buffer].size()) return Fail("has a buffer view outside its buffer");
    // An empty accessor is refused first, because count - 1 would wrap. The last element needs its
    // own size, not a full stride: offset 12, stride 24, three elements of 12 bytes end at 12 + 48
    // + 12 = 72.
    if (count == 0 || offset + stride * (count - 1) + element > viewLength)
      return Fail("has an accessor outside its buffer view");
    out.first = reinterpret_cast<const unsigned char*>(buffers[buffer].data()) + viewOffset + offset;
    out.stride = stride;
    out.count = count;
    out.componentType = static_cast<std::uint32_t>(type);
    return true;
  }

  // Reads byte by byte, so indices may lie at any address. `i` is not checked; callers stay below
  // the count.
  std::uint64_t IndexAt(const Elements& indices, std::uint64_t i) const {
    const unsigned char* at = indices.first + indices.stride * i;
    if (indices.componentType == 5121) return at[0];
    if (indices.componentType == 5123) return static_cast<std::uint64_t>(at[0] | (at[1] << 8));
    return ReadU32(reinterpret_cast<const char*>(at));
  }

  // Adds a draw for each primitive of the mesh. `total` runs on through the whole scene, so a mesh
  // placed many times counts against the triangle limit each time.
  bool AddMesh(std::uint64_t meshIndex, const Matrix& matrix, std::uint64_t& total) {
    const Json& meshes = Member(document, "meshes");
    if (!meshes.is_array() || meshIndex >= meshes.size() || !meshes[meshIndex].is_object())
      return Fail("names a mesh that does not exist");
    const Json& primitives = Member(meshes[meshIndex], "primitives");
    if (!primitives.is_array()) return Fail("has a mesh without primitives");
    for (const Json& primitive : primitives) {
      std::uint64_t mode = 4, position = 0;
      if (!primitive.is_object() || !Index(primitive, "mode", 7, mode, false, 4))
        return Fail("has a malformed primitive");
      if (mode != 4) return Fail("has a primitive of mode " + std::to_string(mode) + ", not triangles");
      const auto attributes = primitive.find("attributes");
      if (attributes == primitive.end() || !attributes->is_object() ||
          !Index(*attributes, "POSITION", UINT32_MAX, position, true))
        return Fail("has a primitive without positions");
      Draw draw;
      draw.matrix = matrix;
      if (!Access(position, true, draw.positions)) return false;
      std::uint64_t indices = 0;
      if (primitive.contains("indices")) {
        if (!Index(primitive, "indices", UINT32_MAX, indices, true) || !Access(indices, false, draw.indices)) return false;
        draw.indexed = true;
        // Checking each index now lets Next fetch positions without a range test.
        for (std::uint64_t i = 0; i < draw.indices.count; ++i)
          if (IndexAt(draw.indices, i) >= draw.positions.count) return Fail("has an index past its positions");
      }
      const std::uint64_t corners = draw.indexed ? draw.indices.count : draw.positions.count;
      if (corners % 3 != 0) return Fail("has a triangle primitive whose corners are no multiple of three");
      draw.triangles = corners / 3;
      total += draw.triangles;
      if (total > limits.maxTriangles)
        return Fail("holds more than the limit of " + std::to_string(limits.maxTriangles) + " triangles");
      draws.push_back(draw);
    }
    return true;
  }

  // Visits the nodes with a stack of its own, so a deep hierarchy does not use up the call stack.
  // Each entry carries the parent's world matrix. The last entry goes first, so later siblings
  // deliver their triangles before earlier ones.
  bool Walk() {
    const Json& nodes = Member(document, "nodes");
    const std::size_t nodeCount = nodes.is_array() ? nodes.size() : 0;
    std::uint64_t sceneIndex = 0;
    const Json& scenes = Member(document, "scenes");
    if (!scenes.is_array() || scenes.empty()) return Fail("has no scene");
    // Without a `scene` member the fallback is scene 0, which exists because an empty list was
    // refused above.
    if (!Index(document, "scene", scenes.size(), sceneIndex, false)) return Fail("names a scene that does not exist");
    const Json& roots = Member(scenes[sceneIndex], "nodes");
    std::vector<std::pair<std::uint64_t, Matrix>> stack;
    if (roots.is_array())
      for (const Json& root : roots) {
        if (!root.is_number_unsigned() || root.get<std::uint64_t>() >= nodeCount) return Fail("has a scene node that does not exist");
        stack.emplace_back(root.get<std::uint64_t>(), TORVEBOMGltfPlacement::Identity());
      }
    std::vector<bool> seen(nodeCount, false);
    std::uint64_t total = 0;
    while (!stack.empty()) {
      // A copy, because the pop and the pushes below would invalidate a reference into the stack.
      const auto [index, parent] = stack.back();
      stack.pop_back();
      // A node met twice has two parents, is listed twice or lies on a cycle. Refusing it also
      // guarantees that the loop ends.
      if (seen[index]) return Fail("has a node hierarchy that is no tree");
      seen[index] = true;
      const Json& node = nodes[index];
      Matrix local;
      if (!node.is_object() || !LocalMatrix(node, local)) return Fail("has a node with a malformed placement");
      const Matrix world = TORVEBOMGltfPlacement::Multiply(parent, local);
      std::uint64_t mesh = 0;
      if (node.contains("mesh")) {
        // When AddMesh has already set an error, Fail keeps that one.
        if (!Index(node, "mesh", UINT32_MAX, mesh, true) || !AddMesh(mesh, world, total)) return Fail("names a mesh that does not exist");
      }
      const auto children = node.find("children");
      if (children != node.end() && children->is_array())
        for (const Json& child : *children) {
          if (!child.is_number_unsigned() || child.get<std::uint64_t>() >= nodeCount) return Fail("has a child node that does not exist");
          stack.emplace_back(child.get<std::uint64_t>(), world);
        }
    }
    if (total == 0) return Fail("holds no triangles");
    return true;
  }

  bool Load() {
    loaded = true;
    std::string bytes;
    if (!ReadAll(bytes)) return false;
    std::string text;
    const bool glb = bytes.size() >= 4 && ReadU32(bytes.data()) == kGlbMagic;
    if (glb) {
      if (!SplitGlb(bytes, text)) return false;
    } else {
      text.swap(bytes);
    }
    // Must come before the parse, which would otherwise build the deep structure first.
    if (NestsTooDeep(text)) return Fail("nests its JSON deeper than " + std::to_string(kMaxNesting) + " levels");
    // The last argument turns exceptions off; invalid text comes back as a discarded value.
    document = Json::parse(text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return Fail("is not glTF: its JSON is not valid");
    const Json& version = Member(Member(document, "asset"), "version");
    if (!version.is_string() || version.get_ref<const std::string&>().compare(0, 2, "2.") != 0)
      return Fail("is not glTF 2.0");
    // Buffers come first: the walk checks accessors against their sizes and keeps pointers into
    // them.
    return LoadBuffers(glb) && Walk();
  }

  bool Next(std::array<float, 9>& vertices) {
    if (!loaded) {
      try {
        if (!Load()) return false;
      } catch (const std::bad_alloc&) {
        // std::bad_alloc is itself a std::exception, so its handler has to come first.
        return Fail("too large for the memory at hand");
      } catch (const std::exception&) {  // a JSON value of another type than asked
        return Fail("is not glTF: its JSON has a value of the wrong type");
      }
    }
    while (draw < draws.size() && triangle == draws[draw].triangles) {
      ++draw;
      triangle = 0;
    }
    // The end of the part and a failure both return false; the error text tells them apart.
    if (draw >= draws.size()) return false;
    const Draw& d = draws[draw];
    for (std::uint64_t corner = 0; corner < 3; ++corner) {
      const std::uint64_t i = triangle * 3 + corner;
      const std::uint64_t at = d.indexed ? IndexAt(d.indices, i) : i;
      float p[3];
      // Copied because offset and stride may put a float at an address that is not aligned for it.
      std::memcpy(p, d.positions.first + d.positions.stride * at, sizeof p);
      for (std::size_t axis = 0; axis < 3; ++axis) {
        // Matrix times point with a fourth coordinate of 1, worked out in double and narrowed at
        // the end.
        const double value = d.matrix[axis] * p[0] + d.matrix[4 + axis] * p[1] + d.matrix[8 + axis] * p[2] + d.matrix[12 + axis];
        // The bound lies just under the largest float, so the cast below cannot overflow. On
        // failure `vertices` may be partly overwritten.
        if (!std::isfinite(value) || std::fabs(value) > 3.4e38)
          return Fail("triangle " + std::to_string(triangles + 1) + " has a vertex that is not finite");
        vertices[corner * 3 + axis] = static_cast<float>(value);
      }
    }
    ++triangle;
    ++triangles;
    return true;
  }
};

TORVEBOMGltfPartReader::TORVEBOMGltfPartReader(std::FILE* file, std::uint64_t size, const std::string& folder,
                                               const TORVEBOMGeometryLimits& limits)
    : m(new Parts{file, size, folder, limits, false, {}, 0, {}, {}, {}, 0, 0, {}}) {}

// Defined here because unique_ptr needs the complete Parts to delete it.
TORVEBOMGltfPartReader::~TORVEBOMGltfPartReader() = default;

bool TORVEBOMGltfPartReader::Next(std::array<float, 9>& vertices) { return m->Next(vertices); }
const std::string& TORVEBOMGltfPartReader::GetError() const { return m->error; }
std::uint32_t TORVEBOMGltfPartReader::GetTriangleCount() const { return m->triangles; }
