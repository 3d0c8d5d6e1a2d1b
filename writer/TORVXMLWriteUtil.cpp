// File handling, the file frame, the generic element pieces, attributes, numbers and
// colours of the E-BOM writer.
#include "writer/TORVXMLWriteUtil.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>

#include "platform/base/TORVLocalNumericLocaleOverride.h"
#include "platform/base/TORVMessages.h"
#include "platform/base/TORVNumFormatter.h"

namespace {
// Host of the E-BOM namespace and schema URIs.
constexpr char kSchemaHost[] = "schemas.torvebom.example";

constexpr int kGeneratorYear = 2025;
constexpr int kGeneratorMajor = 1;
constexpr int kGeneratorMinor = 0;
constexpr int kGeneratorPatch = 1;

constexpr char kControlWarning[] = "Warning: Illegal XML character ASCII %d replaced with \"_\"\n";
constexpr char kSurrogateWarning[] = "Warning: Unpaired UTF-16 surrogate %d replaced with U+FFFD\n";
// U+FFFE and U+FFFF are no XML characters: a file holding one is not well-formed.
constexpr char kNonCharacterWarning[] = "Warning: Non-character UTF-16 unit %d replaced with U+FFFD\n";

// What an ASCII unit becomes inside an attribute value: itself (size 0), a character
// reference or entity, or "_" with a warning for control characters. The unit 0 is
// replaced too, so a value is never cut short.
struct AsciiRule {
  const char* text;
  unsigned char size;
  bool warn;
};

constexpr std::array<AsciiRule, 128> MakeAsciiRules() {
  std::array<AsciiRule, 128> rules{};
  for (int unit = 0; unit < 128; ++unit) rules[unit] = AsciiRule{nullptr, 0, false};
  for (int unit = 0; unit < 32; ++unit) rules[unit] = AsciiRule{"_", 1, true};
  rules[9] = AsciiRule{"&#x9;", 5, false};
  rules[10] = AsciiRule{"&#xA;", 5, false};
  rules[13] = AsciiRule{"&#xD;", 5, false};
  rules[38] = AsciiRule{"&amp;", 5, false};
  rules[62] = AsciiRule{"&gt;", 4, false};
  rules[60] = AsciiRule{"&lt;", 4, false};
  rules[39] = AsciiRule{"&apos;", 6, false};
  rules[34] = AsciiRule{"&quot;", 6, false};
  return rules;
}
constexpr std::array<AsciiRule, 128> kAsciiRules = MakeAsciiRules();

// The longest text one unit turns into ("&apos;", "&quot;"); a surrogate pair gives
// four bytes for two units, any other unit at most three.
constexpr std::size_t kMostBytesPerUnit = 6;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool IsNonCharacter(char16_t unit) { return unit >= 0xFFFE; }

// A colour component (0 to 1) as a byte: through a float, rounded half up. Values far
// out of range saturate instead of overflowing the conversion.
unsigned long ComponentByte(double component) {
  if (!(component > 0.0)) return 0;
  double rounded = static_cast<double>(static_cast<float>(component * 255.0)) + 0.5;
  if (!(rounded < 4294967296.0)) return 0xFFFFFFFFul;
  return static_cast<unsigned long>(rounded);
}

constexpr char kHexDigits[] = "0123456789ABCDEF";

// "%28.15lf": fifteen decimals, right-aligned in 28 characters.
constexpr std::size_t kFieldWidth = 28;
constexpr int kDecimals = 15;
// The longest fixed text of a double: a sign, 309 digits, the point and 15 decimals.
constexpr std::size_t kLongestFixed = 1 + 309 + 1 + kDecimals;
}  // namespace

TORVXMLWriteUtil::TORVXMLWriteUtil() = default;

TORVXMLWriteUtil::~TORVXMLWriteUtil() {
  CloseStream();
  TORVMemoryManager::Deallocate(m_buffer);
}

int TORVXMLWriteUtil::OpenFile(const TORVFilePath& path) {
  errno = 0;
  if (!path.IsWritable()) {
    // A stream still open goes on; the refusal is the caller's to handle.
    if (m_file == nullptr) {
      m_failed = false;
      m_path = path.GetString();
      Fail(errno != 0 ? errno : EACCES);
    }
    return 0;
  }
  CloseStream();
  m_failed = false;
  m_errorNumber = 0;
  m_path = path.GetString();
  errno = 0;
  m_file = path.OpenFile("w+");
  if (m_file == nullptr) {
    Fail(errno != 0 ? errno : EIO);
    return 0;
  }
  // Our block instead of the stream's: one copy per token, no stream call. Without
  // memory for it the stream buffers alone.
  m_streamBuffer = static_cast<char*>(TORVMemoryManager::Allocate(kStreamBufferSize));
  if (m_streamBuffer != nullptr) {
    if (std::setvbuf(m_file, nullptr, _IONBF, 0) == 0) {
      m_room = kStreamBufferSize;
    } else {
      TORVMemoryManager::Deallocate(m_streamBuffer);
      m_streamBuffer = nullptr;
    }
  }
  return 1;
}

void TORVXMLWriteUtil::CloseFile() { CloseStream(); }

void TORVXMLWriteUtil::CloseStream() {
  if (m_file == nullptr) return;
  Drain();
  m_room = 0;
  m_filled = 0;
  if (std::fflush(m_file) != 0) Fail(errno);
  if (std::ferror(m_file) != 0) Fail(EIO);
  if (std::fclose(m_file) != 0) Fail(errno);
  m_file = nullptr;
  TORVMemoryManager::Deallocate(m_streamBuffer);
  m_streamBuffer = nullptr;
}

void TORVXMLWriteUtil::Fail(int errorNumber) {
  if (m_failed) return;
  m_failed = true;
  m_room = 0;  // nothing more is gathered
  m_errorNumber = errorNumber;
}

TORVResult TORVXMLWriteUtil::WriteReferences() { return TORV_S_OK; }

TORVString TORVXMLWriteUtil::GetUuid(const TORVString& path) {
  if (path.isEmpty()) return TORVString();
  return TORVFilePath(path, false).GetName();
}

TORVString TORVXMLWriteUtil::GetFileType(const TORVString& path) {
  if (path.isEmpty()) return TORVString();
  return TORVFilePath(path, false).GetLastExtension();
}

void TORVXMLWriteUtil::PutThrough(const char* text, std::size_t size) {
  if (m_failed) return;  // the file is incomplete already; a gap would hide it
  if (m_file == nullptr) {
    Fail(EBADF);
    return;
  }
  if (m_streamBuffer != nullptr) {
    Drain();
    if (m_failed) return;
    if (size <= m_room) {
      Put(text, size);
      return;
    }
  }
  errno = 0;
  if (std::fwrite(text, 1, size, m_file) != size) Fail(errno != 0 ? errno : EIO);
}

// Bytes gathered before a failure still go out, as a stream's buffer would let them.
void TORVXMLWriteUtil::Drain() {
  if (m_streamBuffer == nullptr || m_file == nullptr) return;
  const std::size_t used = m_filled;
  m_filled = 0;
  errno = 0;
  if (used > 0 && std::fwrite(m_streamBuffer, 1, used, m_file) != used) Fail(errno != 0 ? errno : EIO);
  m_room = m_failed ? 0 : kStreamBufferSize;
}

void TORVXMLWriteUtil::WriteHeader() {
  const char* locale = std::setlocale(LC_CTYPE, nullptr);
  TORVInfo::Printf("Current Locale = %s", locale != nullptr ? locale : "");
  Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  char comment[96];
  int size = std::snprintf(comment, sizeof(comment), "<!-- Data generated with Calyx %d %d.%d.%d E-Bom XML Generator -->\n",
                           kGeneratorYear, kGeneratorMajor, kGeneratorMinor, kGeneratorPatch);
  Put(comment, static_cast<std::size_t>(size));
  Put("<E-BOM");
  Put(" xmlns=\"http://");
  Put(kSchemaHost);
  Put("/Lumen/Schema/E-Bom\" ");
  Put(" Version=\"0.2\"");
  Put(" xmlns:xsi=\"http://www.w3.org/2000/10/XMLSchema-instance\" \n");
  Put(" xsi:schemaLocation=\"http://");
  Put(kSchemaHost);
  Put("/Lumen/Schema/E-BOM.xsd\"");
  Put(" >\n");
}

void TORVXMLWriteUtil::WriteEnd() { Put("</E-BOM>\n"); }

void TORVXMLWriteUtil::WriteEOL() { Put("\n"); }

void TORVXMLWriteUtil::OpenElementStart(const char* name) {
  if (name == nullptr) return;
  Put("<");
  Put(name, std::strlen(name));
}

void TORVXMLWriteUtil::OpenElementEnd() { Put(">"); }

void TORVXMLWriteUtil::CloseElement(const char* name) {
  if (name == nullptr) {
    Put("/>");
    return;
  }
  Put("</");
  Put(name, std::strlen(name));
  Put(">");
}

char* TORVXMLWriteUtil::Reserve(std::size_t size) {
  if (size <= m_bufferSize) return m_buffer;
  std::size_t grown = m_bufferSize * 2 > size ? m_bufferSize * 2 : size;
  if (grown < 256) grown = 256;
  auto* block = static_cast<char*>(TORVMemoryManager::Reallocate(m_buffer, grown));
  if (block == nullptr) return nullptr;
  m_buffer = block;
  m_bufferSize = grown;
  return m_buffer;
}

char* TORVXMLWriteUtil::AppendEscaped(const TORVString& value, char* out) {
  const char16_t* units = value.data();
  const int count = value.length();
  for (int i = 0; i < count; ++i) {
    const char16_t unit = units[i];
    if (unit < 0x80) {
      const AsciiRule& rule = kAsciiRules[unit];
      if (rule.size == 0) {
        *out++ = static_cast<char>(unit);
        continue;
      }
      std::memcpy(out, rule.text, rule.size);
      out += rule.size;
      if (rule.warn) std::printf(kControlWarning, static_cast<int>(unit));
    } else if (unit < 0x800) {
      *out++ = static_cast<char>(0xC0 | (unit >> 6));
      *out++ = static_cast<char>(0x80 | (unit & 0x3F));
    } else if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(units[i + 1])) {
      std::uint32_t code = 0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00u);
      ++i;
      *out++ = static_cast<char>(0xF0 | (code >> 18));
      *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      std::memcpy(out, "\xEF\xBF\xBD", 3);
      out += 3;
      std::printf(kSurrogateWarning, static_cast<int>(unit));
    } else if (IsNonCharacter(unit)) {
      std::memcpy(out, "\xEF\xBF\xBD", 3);
      out += 3;
      std::printf(kNonCharacterWarning, static_cast<int>(unit));
    } else {
      *out++ = static_cast<char>(0xE0 | (unit >> 12));
      *out++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (unit & 0x3F));
    }
  }
  return out;
}

void TORVXMLWriteUtil::PutAttribute(const char* name, std::size_t nameSize, const TORVString& value) {
  if (value.isEmpty()) return;
  char* start = Reserve(nameSize + 4 + kMostBytesPerUnit * static_cast<std::size_t>(value.length()));
  if (start == nullptr) {
    Fail(ENOMEM);
    return;
  }
  char* out = start;
  *out++ = ' ';
  std::memcpy(out, name, nameSize);
  out += nameSize;
  *out++ = '=';
  *out++ = '"';
  out = AppendEscaped(value, out);
  *out++ = '"';
  Put(start, static_cast<std::size_t>(out - start));
}

void TORVXMLWriteUtil::WriteAttribute(const TORVString& name, const TORVString& value) {
  if (value.isEmpty()) return;
  // Names are fixed literals of the vocabulary: encoded, never escaped.
  std::size_t nameSize = name.getConvertToUTF8Size();
  char* start = Reserve(nameSize + 3 + kMostBytesPerUnit * static_cast<std::size_t>(value.length()));
  if (start == nullptr) {
    Fail(ENOMEM);
    return;
  }
  char* out = start;
  *out++ = ' ';
  name.convertToUTF8(out, nameSize);
  out += nameSize - 1;
  *out++ = '=';
  *out++ = '"';
  out = AppendEscaped(value, out);
  *out++ = '"';
  Put(start, static_cast<std::size_t>(out - start));
}

void TORVXMLWriteUtil::PutFixedAttribute(const char* name, const char* value) {
  std::size_t nameSize = std::strlen(name);
  std::size_t valueSize = std::strlen(value);
  char* start = Reserve(nameSize + valueSize + 4);
  if (start == nullptr) {
    Fail(ENOMEM);
    return;
  }
  char* out = start;
  *out++ = ' ';
  std::memcpy(out, name, nameSize);
  out += nameSize;
  *out++ = '=';
  *out++ = '"';
  std::memcpy(out, value, valueSize);
  out += valueSize;
  *out++ = '"';
  Put(start, static_cast<std::size_t>(out - start));
}

void TORVXMLWriteUtil::PutIntAttribute(const char* name, long long value) {
  PutAttribute(name, std::strlen(name), TORVNumFormatter("C").FormatInt(value));
}

void TORVXMLWriteUtil::WriteAttributes(const TORVString& name, const TORVString& path, TORVString& type) {
  Put("<Document");
  PutAttribute("Name", name);
  PutAttribute("Identifier", path);
  PutAttribute("FilePath", path);
  PutAttribute("SourceUuid", GetUuid(path));
  PutAttribute("Type", type);
  Put(">\n");
}

void TORVXMLWriteUtil::WriteAttributes(bool visible, bool suppressed, bool hasColor, unsigned long argb,
                                       bool hasTransparency, bool hasConfiguration,
                                       const TORVString& configurationName, int layer, const TORVString& pname,
                                       const TORVString& guid) {
  if (!visible) PutFixedAttribute("Visibility", "false");
  if (suppressed) PutFixedAttribute("Suppressed", "true");
  if (hasColor) PutAttribute("Color", GetRGBHexString(argb));
  if (hasTransparency) PutAttribute("Transparency", GetTransparencyHexString(argb));
  if (hasConfiguration) PutAttribute("ConfigName", configurationName);
  if (layer != -1) PutIntAttribute("Layer", layer);
  PutAttribute("PName", pname);
  PutAttribute("GUID", guid);
}

void TORVXMLWriteUtil::WriteHighPrecisionDouble(double value) {
  if (std::fabs(value) < SMALLEST_PRINTIBLE_DOUBLE) value = 0.0;  // also drops the sign of -0
  // to_chars in fixed form gives the digits of printf "%.15f" (exact decimal, nan and
  // inf spelt alike) without printf's cost or its locale.
  char text[kFieldWidth + kLongestFixed + 8];
  char* digits = text + kFieldWidth;
  std::to_chars_result result = std::to_chars(digits, text + sizeof(text), value, std::chars_format::fixed, kDecimals);
  if (result.ec != std::errc()) {
    // The C library's road depends on the locale: its numeric part is held at "C".
    TORVLocalNumericLocaleOverride numericC;
    int size = std::snprintf(text, sizeof(text), "%28.15lf", value);
    Put(text, static_cast<std::size_t>(size));
    return;
  }
  std::size_t size = static_cast<std::size_t>(result.ptr - digits);
  char* begin = digits;
  if (size < kFieldWidth) {
    begin -= kFieldWidth - size;
    std::memset(begin, ' ', kFieldWidth - size);
  }
  Put(begin, static_cast<std::size_t>(result.ptr - begin));
}

unsigned long TORVXMLWriteUtil::GetARGBColorHex(double* rgba) {
  if (rgba == nullptr) return 0;
  unsigned long red = ComponentByte(rgba[0]);
  unsigned long green = ComponentByte(rgba[1]);
  unsigned long blue = ComponentByte(rgba[2]);
  double alpha = rgba[3];
  if (!(alpha >= 0.0 && alpha <= 1.0)) alpha = 1.0;  // out of range or not a number
  unsigned long alphaByte = static_cast<unsigned long>(static_cast<double>(static_cast<float>(alpha * 255.0)) + 0.5);
  return ((alphaByte << 24) | (red << 16) | (green << 8) | blue) & 0xFFFFFFFFul;
}

TORVString TORVXMLWriteUtil::GetRGBHexString(unsigned long argb) {
  char text[8] = {'#'};
  unsigned long rgb = argb & 0xFFFFFFul;
  for (int digit = 6; digit >= 1; --digit) {
    text[digit] = kHexDigits[rgb & 0xF];
    rgb >>= 4;
  }
  return TORVString(text, 7, "US-ASCII");
}

TORVString TORVXMLWriteUtil::GetTransparencyHexString(unsigned long argb) {
  unsigned long transparency = 255 - ((argb >> 24) & 0xFF);
  char text[3] = {'#', kHexDigits[transparency >> 4], kHexDigits[transparency & 0xF]};
  return TORVString(text, 3, "US-ASCII");
}
