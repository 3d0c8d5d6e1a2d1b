/*
 * Turns a run of calls into JSON with its commas in place. Keys and values go through BeforeValue,
 * which reads m_afterKey and the top of m_first; a Begin call pushes an entry onto m_first and the
 * matching End call pops it, so the calls must pair.
 */
#include "host/html/HtmlJsonWriter.h"

#include <cmath>

#include "host/output/TreeText.h"

namespace ebomhost {

void HtmlJsonWriter::WriteString(std::ostream& out, std::string_view text) {
  out << JsonStream::Quoted(text, JsonStream::Text::kScript);
}

// In {"a":1,"b":2} the comma comes from Key("b"), since the object already has a member, and the
// value 2 gets none because Key has set m_afterKey.
void HtmlJsonWriter::BeforeValue() {
  if (m_afterKey) {
    m_afterKey = false;
    return;
  }
  if (m_first.empty()) return;
  if (!m_first.back()) m_json.Raw(",", 1);
  m_first.back() = false;
}

void HtmlJsonWriter::BeginObject() {
  BeforeValue();
  m_json.Raw("{", 1);
  m_first.push_back(true);
}

void HtmlJsonWriter::EndObject() {
  m_first.pop_back();
  m_json.Raw("}", 1);
}

void HtmlJsonWriter::BeginArray() {
  BeforeValue();
  m_json.Raw("[", 1);
  m_first.push_back(true);
}

void HtmlJsonWriter::EndArray() {
  m_first.pop_back();
  m_json.Raw("]", 1);
}

void HtmlJsonWriter::Key(std::string_view key) {
  BeforeValue();
  m_json.String(key).Raw(":", 1);
  m_afterKey = true;
}

void HtmlJsonWriter::String(std::string_view text) {
  BeforeValue();
  m_json.String(text);
}

void HtmlJsonWriter::Number(double value) {
  BeforeValue();
  if (std::isfinite(value))
    m_json.Raw(ebomhost::Number(value));
  else
    m_json.Raw("null", 4);
}

void HtmlJsonWriter::Integer(long long value) {
  BeforeValue();
  m_json.Integer(value);
}

void HtmlJsonWriter::Bool(bool value) {
  BeforeValue();
  m_json.Bool(value);
}

void HtmlJsonWriter::Null() {
  BeforeValue();
  m_json.Raw("null", 4);
}

void HtmlJsonWriter::Written(std::string_view json) {
  BeforeValue();
  m_json.Raw(json.data(), json.size());
}

}  // namespace ebomhost
