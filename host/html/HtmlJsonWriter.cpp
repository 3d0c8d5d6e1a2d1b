#include "host/html/HtmlJsonWriter.h"

#include <cmath>

#include "host/output/TreeText.h"

namespace ebomhost {
namespace {

void Escape(std::ostream& out, unsigned code) {
  static const char kHex[] = "0123456789abcdef";
  char text[6] = {'\\', 'u', kHex[(code >> 12) & 15], kHex[(code >> 8) & 15], kHex[(code >> 4) & 15], kHex[code & 15]};
  out.write(text, sizeof text);
}
}  // namespace

void HtmlJsonWriter::WriteString(std::ostream& out, std::string_view text) {
  out.put('"');
  std::size_t plain = 0;  // start of the run of bytes that need no escape
  auto flush = [&](std::size_t to) { out.write(text.data() + plain, static_cast<std::streamsize>(to - plain)); };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const bool separator = c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80 &&
                           (static_cast<unsigned char>(text[i + 2]) == 0xA8 || static_cast<unsigned char>(text[i + 2]) == 0xA9);
    if (c >= 0x20 && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&' && !separator) continue;
    flush(i);
    if (c == '"') {
      out << "\\\"";
    } else if (c == '\\') {
      out << "\\\\";
    } else if (c == '\n') {
      out << "\\n";
    } else if (separator) {
      Escape(out, static_cast<unsigned char>(text[i + 2]) == 0xA8 ? 0x2028 : 0x2029);
      i += 2;
    } else {
      Escape(out, c);
    }
    plain = i + 1;
  }
  flush(text.size());
  out.put('"');
}

void HtmlJsonWriter::BeforeValue() {
  if (m_afterKey) {
    m_afterKey = false;
    return;
  }
  if (m_first.empty()) return;
  if (!m_first.back()) m_out.put(',');
  m_first.back() = false;
}

void HtmlJsonWriter::BeginObject() {
  BeforeValue();
  m_out.put('{');
  m_first.push_back(true);
}

void HtmlJsonWriter::EndObject() {
  m_first.pop_back();
  m_out.put('}');
}

void HtmlJsonWriter::BeginArray() {
  BeforeValue();
  m_out.put('[');
  m_first.push_back(true);
}

void HtmlJsonWriter::EndArray() {
  m_first.pop_back();
  m_out.put(']');
}

void HtmlJsonWriter::Key(std::string_view key) {
  BeforeValue();
  WriteString(m_out, key);
  m_out.put(':');
  m_afterKey = true;
}

void HtmlJsonWriter::String(std::string_view text) {
  BeforeValue();
  WriteString(m_out, text);
}

void HtmlJsonWriter::Number(double value) {
  BeforeValue();
  if (std::isfinite(value))
    m_out << ebomhost::Number(value);
  else
    m_out << "null";
}

void HtmlJsonWriter::Integer(long long value) {
  BeforeValue();
  m_out << value;
}

void HtmlJsonWriter::Bool(bool value) {
  BeforeValue();
  m_out << (value ? "true" : "false");
}

void HtmlJsonWriter::Null() {
  BeforeValue();
  m_out << "null";
}

void HtmlJsonWriter::Written(std::string_view json) {
  BeforeValue();
  m_out.write(json.data(), static_cast<std::streamsize>(json.size()));
}

}  // namespace ebomhost
