#pragma once
#include <cstdint>

// Result codes of the framework. Zero is success; every other code is a failure.
constexpr std::uint32_t TORV_S_OK = 0;
constexpr std::uint32_t TORV_E_NOTDONE = 0x1000001;      // not carried out
constexpr std::uint32_t TORV_E_UNSUPPORTED = 0x1000004;  // type not supported
constexpr std::uint32_t TORV_E_NOTREADY = 0x100000a;     // nothing to work on
constexpr std::uint32_t TORV_E_INVALIDARG = 0x100000b;   // empty handle, null pointer, bad file

// A 32-bit result code. Combining with &= keeps the first failure.
class TORVResult {
 public:
  constexpr TORVResult(std::uint32_t code = TORV_S_OK) noexcept : m_code(code) {}
  constexpr operator std::uint32_t() const noexcept { return m_code; }
  constexpr std::uint32_t GetCode() const noexcept { return m_code; }
  constexpr bool IsSuccess() const noexcept { return m_code == TORV_S_OK; }
  constexpr bool IsFailure() const noexcept { return m_code != TORV_S_OK; }
  TORVResult& operator&=(const TORVResult& other) noexcept {
    if (IsSuccess()) m_code = other.m_code;
    return *this;
  }

 private:
  std::uint32_t m_code;
};
