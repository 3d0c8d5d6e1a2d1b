#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/TORVBaseExport.h"
#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVResult.h"
#include "platform/base/TORVString.h"

// A value of an option: nothing, a yes/no, a whole number or a text.
class TORVBASE_EXPORT TORVValue {
 public:
  enum class Kind { None, Bool, Int, Text };
  TORVValue() = default;
  TORVValue(bool value) : m_kind(Kind::Bool), m_bool(value) {}
  TORVValue(std::int32_t value) : m_kind(Kind::Int), m_int(value) {}
  TORVValue(const TORVString& value) : m_kind(Kind::Text), m_text(value) {}
  // Literals are texts too; without these a pointer would be taken as a yes/no value.
  TORVValue(const char16_t* value) : m_kind(Kind::Text), m_text(value) {}
  TORVValue(const char* value) : m_kind(Kind::Text), m_text(value) {}
  Kind GetKind() const noexcept { return m_kind; }
  // A yes/no value, or a text that reads "true" or "false" in any letter case;
  // anything else fails (TORV_E_INVALIDARG) and leaves `value` untouched.
  TORVResult GetBool(bool& value) const;
  TORVResult GetInt(std::int32_t& value) const;
  TORVResult GetText(TORVString& value) const;

 private:
  Kind m_kind = Kind::None;
  bool m_bool = false;
  std::int32_t m_int = 0;
  TORVString m_text;
};

// A named option.
class TORVBASE_EXPORT TORVOption : public TORVMemoryManaged {
 public:
  TORVOption(const TORVString& name, const TORVValue& value) : m_name(name), m_value(value) {}
  virtual ~TORVOption();
  const TORVString& GetName() const noexcept { return m_name; }
  TORVResult GetValue(bool& value) const { return m_value.GetBool(value); }
  const TORVValue& GetValue() const noexcept { return m_value; }
  void SetValue(const TORVValue& value) { m_value = value; }

 private:
  TORVString m_name;
  TORVValue m_value;
};

// A set of options with unique names, in the order they were first set.
class TORVBASE_EXPORT TORVOptions {
 public:
  TORVOptions() = default;
  TORVOptions(const TORVOptions&) = delete;
  TORVOptions& operator=(const TORVOptions&) = delete;
  // `option` points to the stored option (owned by the set), or is null and the
  // result TORV_E_NOTDONE when no option has that name.
  TORVResult GetOption(const TORVString& name, TORVOption*& option) const;
  // Adds the option or changes its value.
  void SetOption(const TORVString& name, const TORVValue& value);
  bool RemoveOption(const TORVString& name);
  int GetCount() const noexcept { return static_cast<int>(m_options.size()); }

 private:
  std::vector<std::unique_ptr<TORVOption>, TORVAllocator<std::unique_ptr<TORVOption>>> m_options;
};

// The framework's process-wide registry of internal options. Thread-safe.
class TORVBASE_EXPORT TORVInternalOptionManager {
 public:
  static TORVInternalOptionManager& GetInstance();
  // Registers the option under `name` with `value`, or sets the value of the one
  // registered under that name; `holder` receives the registered option.
  static TORVResult AddOrSetOption(std::shared_ptr<TORVOption>& holder, const TORVString& name,
                                   const TORVValue& value);
  // Removes `option` from the registry; TORV_E_NOTDONE when it is not registered.
  TORVResult DoRemoveOption(const std::shared_ptr<TORVOption>& option);
  // The registered option of that name, or an empty pointer.
  std::shared_ptr<TORVOption> FindOption(const TORVString& name) const;

 private:
  TORVInternalOptionManager() = default;
  mutable std::mutex m_mutex;
  std::vector<std::shared_ptr<TORVOption>, TORVAllocator<std::shared_ptr<TORVOption>>> m_options;
};
