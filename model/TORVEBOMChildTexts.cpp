#include "model/TORVEBOMChildTexts.h"

#include <cstring>
#include <new>

#include "platform/base/TORVMemoryManager.h"

// Block layout: two flag bytes, four lengths (16 or 32 bits each; seven when an
// identity text is given), then the units of the name, the identifier (left out when it
// shares the name's), the configuration name, the RefLink id and the identity texts,
// one after the other. Every offset is even, so two-byte
// units are read in place.
namespace {
constexpr unsigned char kWide = 1;        // units of two bytes
constexpr unsigned char kSharedName = 2;  // the identifier is the name
constexpr unsigned char kLongLengths = 4; // lengths of 32 bits
constexpr unsigned char kAscii = 8;       // every unit below 128
constexpr unsigned char kIdentity = 16;   // seven lengths: PID, PName and GUID follow
constexpr int kCount = TORVEBOMChildTexts::kFieldCount;
constexpr int kPlainCount = TORVEBOMChildTexts::kPID;

// One text as the block or a TORVString holds it.
struct View {
  const void* units = nullptr;
  std::uint32_t length = 0;
  bool wide = false;

  const char16_t* Wide() const noexcept { return static_cast<const char16_t*>(units); }
  const unsigned char* Bytes() const noexcept { return static_cast<const unsigned char*>(units); }

  bool Equals(const View& other) const noexcept {
    if (length != other.length) return false;
    if (length == 0) return true;
    if (wide == other.wide) return std::memcmp(units, other.units, length * (wide ? 2u : 1u)) == 0;
    const char16_t* w = wide ? Wide() : other.Wide();
    const unsigned char* b = wide ? other.Bytes() : Bytes();
    unsigned differ = 0;  // no early exit: texts are short and the loop can be vectorised
    for (std::uint32_t i = 0; i < length; ++i) differ |= static_cast<unsigned>(w[i] ^ b[i]);
    return differ == 0;
  }
  // The units OR-ed together: below 0x80 all are ASCII, below 0x100 all fit a byte.
  unsigned HighBits() const noexcept {
    unsigned high = 0;
    if (wide) {
      const char16_t* w = Wide();
      for (std::uint32_t i = 0; i < length; ++i) high |= w[i];
    } else {
      const unsigned char* b = Bytes();
      for (std::uint32_t i = 0; i < length; ++i) high |= b[i];
    }
    return high;
  }
};

int FieldsOf(unsigned char flags) { return (flags & kIdentity) != 0 ? kCount : kPlainCount; }

std::size_t HeaderSize(unsigned char flags) {
  return 2 + static_cast<std::size_t>(FieldsOf(flags)) * ((flags & kLongLengths) != 0 ? 4 : 2);
}

std::uint32_t LengthAt(const unsigned char* block, int field) {
  if ((block[0] & kLongLengths) != 0) {
    std::uint32_t length = 0;
    std::memcpy(&length, block + 2 + 4 * field, sizeof length);
    return length;
  }
  std::uint16_t length = 0;
  std::memcpy(&length, block + 2 + 2 * field, sizeof length);
  return length;
}

void ReadAll(const unsigned char* block, View (&texts)[kCount]) {
  if (block == nullptr) return;
  const unsigned char flags = block[0];
  const bool wide = (flags & kWide) != 0;
  const unsigned char* at = block + HeaderSize(flags);
  const int fields = FieldsOf(flags);
  for (int field = 0; field < fields; ++field) {
    texts[field].wide = wide;
    texts[field].length = LengthAt(block, field);
    if (field == TORVEBOMChildTexts::kIdentifier && (flags & kSharedName) != 0) {
      texts[field].units = texts[TORVEBOMChildTexts::kName].units;
      continue;
    }
    texts[field].units = at;
    at += static_cast<std::size_t>(texts[field].length) * (wide ? 2 : 1);
  }
}

// Marks the (so far empty) identifier as the name's units, in place.
void ShareName(unsigned char* block, std::uint32_t length) {
  block[0] = static_cast<unsigned char>(block[0] | kSharedName);
  if ((block[0] & kLongLengths) != 0) {
    std::memcpy(block + 2 + 4 * TORVEBOMChildTexts::kIdentifier, &length, sizeof length);
  } else {
    const auto shortLength = static_cast<std::uint16_t>(length);
    std::memcpy(block + 2 + 2 * TORVEBOMChildTexts::kIdentifier, &shortLength, sizeof shortLength);
  }
}

unsigned char* Write(unsigned char* at, const View& text, bool wide) {
  const std::uint32_t length = text.length;
  if (wide == text.wide) {
    std::size_t bytes = static_cast<std::size_t>(length) * (wide ? 2 : 1);
    if (bytes != 0) std::memcpy(at, text.units, bytes);
    return at + bytes;
  }
  if (wide) {  // bytes widened to units
    char16_t* out = reinterpret_cast<char16_t*>(at);
    const unsigned char* in = text.Bytes();
    for (std::uint32_t i = 0; i < length; ++i) out[i] = in[i];
    return at + 2 * static_cast<std::size_t>(length);
  }
  const char16_t* in = text.Wide();
  for (std::uint32_t i = 0; i < length; ++i) at[i] = static_cast<unsigned char>(in[i]);
  return at + length;
}
}  // namespace

TORVEBOMChildTexts::~TORVEBOMChildTexts() { TORVMemoryManager::Deallocate(m_block); }

void TORVEBOMChildTexts::Get(Field field, TORVString& out) const {
  View texts[kCount];
  ReadAll(m_block, texts);
  const View& text = texts[field];
  if (m_block == nullptr || (m_block[0] & kAscii) != 0) {
    // ASCII reads the same as UTF-8, and this keeps the block `out` already has.
    out.assignUTF8(static_cast<const char*>(text.units), text.length);
  } else if (text.wide) {
    out = TORVString(text.Wide(), text.length);
  } else {
    out = TORVString(static_cast<const char*>(text.units), text.length, "ISO-8859-1");
  }
}

void TORVEBOMChildTexts::Set(Field field, const TORVString& value) {
  View texts[kCount];
  ReadAll(m_block, texts);
  const View given{value.data(), static_cast<std::uint32_t>(value.length()), true};
  if (given.Equals(texts[field])) return;  // the reader sets empty texts on every child
  if (field == kIdentifier && texts[kIdentifier].length == 0 && texts[kName].length != 0 &&
      given.Equals(texts[kName])) {
    // Most children are named after their identifier: the block keeps its units.
    ShareName(m_block, texts[kName].length);
    return;
  }
  texts[field] = given;

  unsigned high = 0;
  bool longLengths = false;
  std::size_t units = 0;
  for (int i = 0; i < kCount; ++i) {
    // Texts of a block known to be ASCII need no second look.
    if (i != field && m_block != nullptr && (m_block[0] & kAscii) != 0) continue;
    high |= texts[i].HighBits();
  }
  for (const View& text : texts) {
    longLengths = longLengths || text.length > 0xFFFF;
    units += text.length;
  }
  const bool wide = high >= 0x100;
  if (units == 0) {
    TORVMemoryManager::Deallocate(m_block);
    m_block = nullptr;
    return;
  }
  const bool shared = texts[kName].length != 0 && texts[kIdentifier].Equals(texts[kName]);
  if (shared) units -= texts[kIdentifier].length;

  bool identity = false;
  for (int i = kPlainCount; i < kCount; ++i) identity = identity || texts[i].length != 0;
  unsigned char flags = static_cast<unsigned char>((wide ? kWide : 0) | (shared ? kSharedName : 0) |
                                                   (longLengths ? kLongLengths : 0) | (high < 0x80 ? kAscii : 0) |
                                                   (identity ? kIdentity : 0));
  const int fields = FieldsOf(flags);
  const std::size_t header = HeaderSize(flags);
  auto* block = static_cast<unsigned char*>(TORVMemoryManager::Allocate(header + units * (wide ? 2 : 1)));
  if (block == nullptr) throw std::bad_alloc();
  block[0] = flags;
  block[1] = 0;
  for (int i = 0; i < fields; ++i) {
    if (longLengths) {
      std::memcpy(block + 2 + 4 * i, &texts[i].length, sizeof(std::uint32_t));
    } else {
      const auto length = static_cast<std::uint16_t>(texts[i].length);
      std::memcpy(block + 2 + 2 * i, &length, sizeof length);
    }
  }
  unsigned char* at = block + header;
  for (int i = 0; i < fields; ++i)
    if (i != kIdentifier || !shared) at = Write(at, texts[i], wide);
  TORVMemoryManager::Deallocate(m_block);
  m_block = block;
}
