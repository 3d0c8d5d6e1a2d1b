/*
 * Implements typed option values and two stores of named options, both searched linearly by name.
 * TORVOptions owns its options alone and takes no lock, while TORVInternalOptionManager is one
 * process-wide list behind a mutex that shares its options through shared_ptr. In both, setting a
 * known name changes the stored option in place, so whoever already holds it sees the new value.
 * The mutex covers the list and the values set through AddOrSetOption, not reads made through a
 * holder.
 */
#include "platform/base/TORVOption.h"

#include <algorithm>

TORVResult TORVValue::GetBool(bool& value) const {
  if (m_kind == Kind::Bool) {
    value = m_bool;
    return TORV_S_OK;
  }
  if (m_kind == Kind::Text) {
    if (m_text.equalsIgnoreCase(TORVString(u"true"))) {
      value = true;
      return TORV_S_OK;
    }
    if (m_text.equalsIgnoreCase(TORVString(u"false"))) {
      value = false;
      return TORV_S_OK;
    }
  }
  // Whole numbers are not converted: an Int of 1 fails just as an empty value does.
  return TORV_E_INVALIDARG;
}

TORVResult TORVValue::GetInt(std::int32_t& value) const {
  if (m_kind != Kind::Int) return TORV_E_INVALIDARG;
  value = m_int;
  return TORV_S_OK;
}

TORVResult TORVValue::GetText(TORVString& value) const {
  if (m_kind != Kind::Text) return TORV_E_INVALIDARG;
  value = m_text;
  return TORV_S_OK;
}

TORVOption::~TORVOption() = default;

TORVResult TORVOptions::GetOption(const TORVString& name, TORVOption*& option) const {
  for (const auto& stored : m_options) {
    if (stored->GetName().equals(name)) {
      // Stays valid until this option is removed or the set is destroyed; growth of the vector
      // moves only the owning pointers.
      option = stored.get();
      return TORV_S_OK;
    }
  }
  option = nullptr;
  return TORV_E_NOTDONE;
}

void TORVOptions::SetOption(const TORVString& name, const TORVValue& value) {
  TORVOption* existing = nullptr;
  if (GetOption(name, existing).IsSuccess()) {
    existing->SetValue(value);
    return;
  }
  m_options.emplace_back(new TORVOption(name, value));
}

bool TORVOptions::RemoveOption(const TORVString& name) {
  auto found = std::find_if(m_options.begin(), m_options.end(),
                            [&](const std::unique_ptr<TORVOption>& option) { return option->GetName().equals(name); });
  if (found == m_options.end()) return false;
  m_options.erase(found);
  return true;
}

TORVInternalOptionManager& TORVInternalOptionManager::GetInstance() {
  static TORVInternalOptionManager* instance = new TORVInternalOptionManager();  // lives for the process
  return *instance;
}

TORVResult TORVInternalOptionManager::AddOrSetOption(std::shared_ptr<TORVOption>& holder, const TORVString& name,
                                                     const TORVValue& value) {
  TORVInternalOptionManager& manager = GetInstance();
  // Held across both search and insertion, so two threads adding the same name cannot both miss it
  // and register it twice.
  std::lock_guard<std::mutex> lock(manager.m_mutex);
  for (const auto& option : manager.m_options) {
    if (option->GetName().equals(name)) {
      option->SetValue(value);
      holder = option;
      return TORV_S_OK;
    }
  }
  holder = std::allocate_shared<TORVOption>(TORVAllocator<TORVOption>(), name, value);
  manager.m_options.push_back(holder);
  return TORV_S_OK;
}

TORVResult TORVInternalOptionManager::DoRemoveOption(const std::shared_ptr<TORVOption>& option) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Compares pointers, not names, so another option with the same name does not match.
  auto found = std::find(m_options.begin(), m_options.end(), option);
  if (option == nullptr || found == m_options.end()) return TORV_E_NOTDONE;
  // Drops only the registry's share; an option still held elsewhere lives on.
  m_options.erase(found);
  return TORV_S_OK;
}

// The answer is a share of its own, so it outlasts a later removal from the registry.
std::shared_ptr<TORVOption> TORVInternalOptionManager::FindOption(const TORVString& name) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const auto& option : m_options)
    if (option->GetName().equals(name)) return option;
  return nullptr;
}
