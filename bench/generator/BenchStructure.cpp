/*
 * Generates a product structure from a seed and streams it to a sink. The constructor builds the
 * part and assembly pools and then the property sets; Write sends the header, the nested children,
 * the definitions and the references. WriteTree and WriteChain decide the nesting and refill the
 * one shared m_child before each OpenChild, so a sink has to use the record during that call. The
 * choices come from one random generator, so adding or reordering a draw changes what follows.
 * Generator and instance counters run on between calls, so repeating a file takes a new object.
 */
#include "BenchStructure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "BenchSink.h"

namespace {
constexpr double kPi = 3.14159265358979323846;

// Chance that a child at a depth (index) is a sub-assembly; none at the deepest level.
constexpr double kAssemblyChance[BenchStructure::kMaxDepth + 1] = {0.0,  0.9,  0.6,  0.4, 0.25,
                                                                   0.15, 0.08, 0.04, 0.0};

// The Seal literal is split because a hex escape takes in every hex digit that follows, so the 40
// would become part of it.
const char* const kPartFamilies[] = {
    "Bolt M8x20",    "Hex Nut M8",      "Washer 8.4",      "Bracket",       "Base Plate",
    "Drive Shaft",   "Bearing 6204-2RS", "Housing",        "Cover",         "Gasket",
    "Dowel Pin 6x30", "Spacer",         "Retaining Clip",  "Compression Spring", "Screw M5x12",
    "Profile 40x40", "Hinge",           "Handle",          "Seal \xC3\x98" "40", "Motor Mount",
    "Nut & Bolt Kit", "Cable Tie",      "Sensor Bracket",  "Pulley",        "Timing Belt"};
const char* const kAssemblyFamilies[] = {"Frame Assembly", "Drive Unit",  "Gearbox",  "Conveyor Module",
                                          "Control Cabinet", "Door Assembly", "Lift Unit", "Guard"};
const char* const kConfigurations[] = {"Default", "Simplified", "Config 2"};
const char* const kPNames[] = {"Standard Part", "Purchased", "Make-to-Order"};
const char* const kSetNames[] = {"Engineering", "Purchasing", "Production"};

struct ParamTemplate {
  const char* name;
  int valueType;
  const char* values[4];
};
const ParamTemplate kParams[] = {
    {"Material", 1, {"Steel S235", "Aluminium 6061-T6", "PA6 GF30", "Stainless 1.4301"}},
    {"Mass", 3, {"0.125", "1.250", "12.75", "0.0042"}},
    {"Quantity", 2, {"1", "2", "4", "12"}},
    {"Purchased", 4, {"YES", "NO", "NO", "YES"}},
    {"Supplier", 1, {"Nordwerk & S\xC3\xB6hne", "Acme <Tools>", "Fabrika 'North'", "Linde \"Pro\""}},
    {"Finish", 1, {"Zinc plated", "Anodised", "Powder coated RAL 7035", "None"}},
};

struct Rgb {
  double r, g, b;
};
const Rgb kColors[] = {{0.8, 0.8, 0.8},    {0.2, 0.2, 0.2},         {1.0, 0.0, 0.0},
                       {0.0, 0.4, 0.8},    {0.95, 0.75, 0.1},       {0.3, 0.6, 0.3},
                       {0.5, 0.25, 1.0},   {0.752941, 0.752941, 0.752941}};
const double kAlphas[] = {0.98, 0.5, 0.25, 0.75};

template <typename T, std::size_t N>
constexpr std::uint32_t Count(const T (&)[N]) {
  return static_cast<std::uint32_t>(N);
}

// digits is a minimum width filled with zeros: PRT- with 7 and 6 gives PRT-000007, and longer
// numbers keep all their digits.
std::string Numbered(const char* prefix, std::uint64_t number, int digits) {
  char text[48];
  std::snprintf(text, sizeof(text), "%s%0*llu", prefix, digits, static_cast<unsigned long long>(number));
  return text;
}

// One colour component as the writer packs it: through a float, rounded half up.
std::uint32_t PackComponent(double component) {
  if (component <= 0.0) return 0;
  float scaled = static_cast<float>(component * 255.0);
  return static_cast<std::uint32_t>(static_cast<double>(scaled) + 0.5);
}

// Alpha goes in the top byte, then red, green and blue. An alpha outside 0 to 1 counts as opaque.
// Pure red at alpha 0.5 gives 128, 255, 0, 0, or 0x80FF0000.
std::uint32_t PackArgb(const Rgb& rgb, double alpha) {
  if (alpha < 0.0 || alpha > 1.0) alpha = 1.0;
  return PackComponent(alpha) << 24 | PackComponent(rgb.r) << 16 | PackComponent(rgb.g) << 8 |
         PackComponent(rgb.b);
}

void AppendNumber(std::string& text, std::uint64_t number) {
  char digits[24];
  int length = std::snprintf(digits, sizeof(digits), "%llu", static_cast<unsigned long long>(number));
  text.append(digits, static_cast<std::size_t>(length));
}
}  // namespace

BenchStructure::BenchStructure(const BenchOptions& options) : m_options(options), m_random(options.seed) {
  BuildPools();
  BuildPropertySets();
}

void BenchStructure::BuildPools() {
  std::uint64_t n = m_options.children;
  // The pools grow with the file inside fixed limits: 1000 children give 25 parts and, since 3 is
  // below the minimum, 4 assemblies. The lower limits also keep both pools non-empty, which
  // FillChild needs for its draw.
  std::uint64_t parts = m_options.deep ? 4 : std::clamp<std::uint64_t>(n / 40, 16, 4000);
  std::uint64_t assemblies = m_options.deep ? 16 : std::clamp<std::uint64_t>(n / 300, 4, 2000);
  std::uint64_t pid = 1000001;
  for (std::uint64_t i = 1; i <= parts; ++i) {
    Entry part;
    part.name = Numbered((std::string(kPartFamilies[i % Count(kPartFamilies)]) + " ").c_str(), i, 3);
    part.identifier = Numbered("PRT-", i, 6);
    part.path = "parts/" + part.identifier + ".prt";
    part.shapeId = "shapes/" + part.identifier + ".jt";
    part.pid = Numbered("", pid++, 7);
    m_parts.push_back(std::move(part));
  }
  for (std::uint64_t i = 1; i <= assemblies; ++i) {
    Entry assembly;
    assembly.name = Numbered((std::string(kAssemblyFamilies[i % Count(kAssemblyFamilies)]) + " ").c_str(), i, 2);
    assembly.identifier = Numbered("ASM-", i, 5);
    assembly.path = "assemblies/" + assembly.identifier + ".asm";
    assembly.pid = Numbered("", pid++, 7);
    m_assemblies.push_back(std::move(assembly));
  }
}

// Takes neighbouring templates from a random start, wrapping at the end: start 4 and count 3 give
// Supplier, Finish and Material. A count of at most 5 is below the six templates, so no name
// repeats within a set. The views point at string literals and stay valid.
void BenchStructure::BuildPropertySets() {
  for (int i = 0; i < 64; ++i) {
    BenchPropertySet set;
    set.name = kSetNames[m_random.Below(Count(kSetNames))];
    std::uint32_t first = m_random.Below(Count(kParams));
    std::uint32_t count = m_random.Between(2, 5);
    for (std::uint32_t k = 0; k < count; ++k) {
      const ParamTemplate& param = kParams[(first + k) % Count(kParams)];
      set.params.push_back({param.name, param.values[m_random.Below(4)], param.valueType});
    }
    m_propertySets.push_back(std::move(set));
  }
}

std::vector<std::string> BenchStructure::PartFilePaths() const {
  std::vector<std::string> paths;
  for (const Entry& part : m_parts) paths.push_back(part.path);
  return paths;
}

bool BenchStructure::Write(BenchSink& sink) {
  sink.Header();
  BenchAssembly root;
  root.name = "Packaging Line 4";
  root.path = "assemblies/PRODUCT-0001.asm";
  root.identifier = "PRODUCT-0001";
  root.unit = "MILLIMETER";
  sink.OpenAssembly(root);
  if (m_options.deep)
    WriteChain(sink);
  else
    WriteTree(sink);
  sink.CloseAssembly();
  // The pools are listed whole, so entries that no child refers to also get a definition and a
  // reference.
  for (const Entry& part : m_parts) sink.Definition({part.name, part.identifier, part.path, 1});
  for (const Entry& assembly : m_assemblies)
    sink.Definition({assembly.name, assembly.identifier, assembly.path, 0});
  for (const Entry& part : m_parts)
    sink.Reference({part.name, part.identifier, part.pid, "DETAILED", part.identifier, part.shapeId});
  for (const Entry& assembly : m_assemblies)
    sink.Reference({assembly.name, assembly.identifier, assembly.pid, {}, {}, {}});
  sink.End();
  return sink.Finish();
}

// Children are committed to their parent when it opens (its fan-out is reserved from
// the budget), so the file holds exactly the requested number and no sub-assembly
// ends up with fewer than two children.
void BenchStructure::WriteTree(BenchSink& sink) {
  // Counts the children not yet promised to a parent. With 3 requested, the first takes one; as a
  // sub-assembly it reserves the other 2, and the loop ends once both are written and it is
  // closed.
  std::uint64_t unreserved = m_options.children;
  std::vector<Frame> open;
  while (true) {
    std::uint32_t depth;
    if (open.empty()) {
      if (unreserved == 0) break;
      --unreserved;
      depth = 1;
    } else if (open.back().remaining == 0) {
      sink.CloseChild();
      open.pop_back();
      continue;
    } else {
      --open.back().remaining;
      depth = open.back().depth + 1;
    }
    // Fewer than 2 unreserved children cannot fill a sub-assembly, so the child becomes a part and
    // no draw is made. At depth 8 the chance is 0, which bounds the stack and keeps the table
    // index in range.
    bool assembly = unreserved >= 2 && m_random.Chance(kAssemblyChance[depth]);
    std::uint32_t fanOut = 0;
    if (assembly) {
      fanOut = static_cast<std::uint32_t>(std::min<std::uint64_t>(m_random.Between(2, 20), unreserved));
      unreserved -= fanOut;
    }
    FillChild(assembly, assembly);
    sink.OpenChild(m_child);
    if (assembly)
      open.push_back({fanOut, depth});
    else
      sink.CloseChild();
  }
}

// Opens each child inside the one before and closes them all at the end. The last child is a part
// and the others are sub-assemblies: 3 children give two assemblies, a part, then three closings.
// None carries a configuration.
void BenchStructure::WriteChain(BenchSink& sink) {
  for (std::uint64_t i = 0; i < m_options.children; ++i) {
    FillChild(i + 1 < m_options.children, false);
    sink.OpenChild(m_child);
  }
  for (std::uint64_t i = 0; i < m_options.children; ++i) sink.CloseChild();
}

// Refills m_child from a random pool entry. The instance counter belongs to the entry, so the
// first use of Bolt M8x20 025 is named Bolt M8x20 025.1 and the next ends in .2. Every field has
// to be set or cleared here or in the helpers, because the record still holds the previous child's
// values.
void BenchStructure::FillChild(bool assembly, bool configurable) {
  std::vector<Entry>& pool = assembly ? m_assemblies : m_parts;
  Entry& entry = pool[m_random.Below(static_cast<std::uint32_t>(pool.size()))];
  m_child.name = entry.name;
  m_child.name += '.';
  AppendNumber(m_child.name, ++entry.instances);
  m_child.identifier = m_child.name;
  m_child.pid.clear();
  AppendNumber(m_child.pid, m_nextPid++);
  m_child.refLink = entry.identifier;
  FillDisplay(configurable);
  FillTransform();
  m_child.properties = nullptr;
  if (m_random.Chance(0.2))
    m_child.properties = &m_propertySets[m_random.Below(static_cast<std::uint32_t>(m_propertySets.size()))];
}

void BenchStructure::FillDisplay(bool configurable) {
  m_child.visible = !m_random.Chance(0.02);
  m_child.suppressed = m_random.Chance(0.01);
  m_child.hasColor = m_random.Chance(0.3);
  m_child.hasTransparency = m_child.hasColor && m_random.Chance(0.15);
  // Drawn even for a child without colour, while the alpha is drawn only with transparency.
  const Rgb& rgb = kColors[m_random.Below(Count(kColors))];
  double alpha = m_child.hasTransparency ? kAlphas[m_random.Below(Count(kAlphas))] : 1.0;
  m_child.argb = m_child.hasColor ? PackArgb(rgb, alpha) : 0;
  m_child.hasConfiguration = configurable && m_random.Chance(0.1);
  m_child.configurationName =
      m_child.hasConfiguration ? kConfigurations[m_random.Below(Count(kConfigurations))] : "";
  m_child.layer = -1;
  if (m_random.Chance(0.15))  // mostly the first few layers, now and then any
    m_child.layer = static_cast<int>(m_random.Below(4) == 0 ? m_random.Below(256) : m_random.Below(4));
  m_child.pname = m_random.Chance(0.03) ? kPNames[m_random.Below(Count(kPNames))] : "";
  if (m_random.Chance(0.3))
    FillGuid();
  else
    m_child.guid.clear();
}

// Spends two 64-bit draws on 32 hex digits: a fills the first three groups and b the last two.
// With four hyphens and the terminator the text takes 37 of the 40 bytes.
void BenchStructure::FillGuid() {
  char text[40];
  std::uint64_t a = m_random.Next();
  std::uint64_t b = m_random.Next();
  std::snprintf(text, sizeof(text), "%08llX-%04llX-%04llX-%04llX-%012llX",
                static_cast<unsigned long long>(a >> 32), static_cast<unsigned long long>((a >> 16) & 0xFFFF),
                static_cast<unsigned long long>(a & 0xFFFF), static_cast<unsigned long long>(b >> 48),
                static_cast<unsigned long long>(b & 0xFFFFFFFFFFFFULL));
  m_child.guid = text;
}

// The 12 values are nine of rotation, row by row, then three of translation.
void BenchStructure::FillTransform() {
  FillRotation(m_child.transform);
  FillTranslation(m_child.transform + 9);
}

// Most instances sit unrotated, many are turned by quarter turns (computed through
// sine and cosine, so the tiny residues of the zero rule appear as in real data), the
// rest carry arbitrary rotations.
void BenchStructure::FillRotation(double* m) {
  double kind = m_random.Unit();
  if (kind < 0.55) {
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::copy(identity, identity + 9, m);
    return;
  }
  double w, x, y, z;
  if (kind < 0.8) {
    double angle = kPi / 2 * m_random.Between(1, 3);
    std::uint32_t axis = m_random.Below(3);
    double c = std::cos(angle), s = std::sin(angle);
    double r[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    // The turn lies in the plane of the other two axes: axis 2 gives i 0 and j 1, a rotation about
    // z. The cosine of one quarter turn comes out near 6e-17, which the zero rule prints as 0.
    std::uint32_t i = (axis + 1) % 3, j = (axis + 2) % 3;
    r[i][i] = c;
    r[i][j] = -s;
    r[j][i] = s;
    r[j][j] = c;
    for (int k = 0; k < 9; ++k) m[k] = r[k / 3][k % 3];
    return;
  }
  // Draws a random quaternion; one of nearly zero length is drawn again, because the division by
  // its norm needs a length clearly above zero.
  do {
    w = m_random.Unit() * 2 - 1;
    x = m_random.Unit() * 2 - 1;
    y = m_random.Unit() * 2 - 1;
    z = m_random.Unit() * 2 - 1;
  } while (w * w + x * x + y * y + z * z < 1e-6);
  double norm = std::sqrt(w * w + x * x + y * y + z * z);
  w /= norm;
  x /= norm;
  y /= norm;
  z /= norm;
  m[0] = 1 - 2 * (y * y + z * z);
  m[1] = 2 * (x * y - w * z);
  m[2] = 2 * (x * z + w * y);
  m[3] = 2 * (x * y + w * z);
  m[4] = 1 - 2 * (x * x + z * z);
  m[5] = 2 * (y * z - w * x);
  m[6] = 2 * (x * z - w * y);
  m[7] = 2 * (y * z + w * x);
  m[8] = 1 - 2 * (x * x + y * y);
}

void BenchStructure::FillTranslation(double* t) {
  for (int k = 0; k < 3; ++k) {
    double kind = m_random.Unit();
    if (kind < 0.15)
      t[k] = 0.0;
    else if (kind < 0.75)
      t[k] = std::round((m_random.Unit() * 3000.0 - 1500.0) * 2.0) / 2.0;
    else
      t[k] = m_random.Unit() * 5000.0 - 2500.0;
  }
}
