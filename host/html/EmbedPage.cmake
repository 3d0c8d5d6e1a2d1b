# Builds the page's fixed text at build time: the template with its style and script
# inlined and the Content-Security-Policy hashes of both filled in, split at @DATA@
# into the part before the data and the part after it, written as two byte arrays.
# cmake -DTEMPLATE=... -DSTYLE=... -DSCRIPT=... -DOUTPUT=... -P EmbedPage.cmake
cmake_minimum_required(VERSION 3.25)  # "@NAME@" is text, not a variable

# The base64 form of a hexadecimal digest, as a CSP hash source takes it.
function(hex_to_base64 hex out)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  string(LENGTH "${hex}" length)
  set(result "")
  set(i 0)
  while(i LESS length)
    string(SUBSTRING "${hex}" ${i} 6 chunk)
    string(LENGTH "${chunk}" bytes)
    math(EXPR bytes "${bytes} / 2")
    while(NOT chunk MATCHES "^......$")
      string(APPEND chunk "0")
    endwhile()
    math(EXPR value "0x${chunk}")
    math(EXPR keep "${bytes} + 1")
    foreach(k RANGE 3)
      if(k LESS keep)
        math(EXPR sextet "(${value} >> (18 - 6 * ${k})) & 63")
        string(SUBSTRING "${alphabet}" ${sextet} 1 letter)
        string(APPEND result "${letter}")
      else()
        string(APPEND result "=")
      endif()
    endforeach()
    math(EXPR i "${i} + 6")
  endwhile()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(byte_array name text out)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  string(REPLACE "0x0a," "0x0a,\n" hex "${hex}")  # one line of the source per line of text
  set(${out} "const unsigned char ${name}[] = {\n${hex}};\n" PARENT_SCOPE)
endfunction()

file(READ "${TEMPLATE}" page)
file(READ "${STYLE}" style)
file(READ "${SCRIPT}" script)
string(SHA256 style_hex "${style}")
string(SHA256 script_hex "${script}")
hex_to_base64("${style_hex}" style_hash)
hex_to_base64("${script_hex}" script_hash)
string(REPLACE "@STYLE_HASH@" "sha256-${style_hash}" page "${page}")
string(REPLACE "@SCRIPT_HASH@" "sha256-${script_hash}" page "${page}")
string(FIND "${page}" "@DATA@" at)
if(at LESS 0)
  message(FATAL_ERROR "${TEMPLATE} has no @DATA@")
endif()
string(SUBSTRING "${page}" 0 ${at} prefix)
math(EXPR after "${at} + 6")
string(SUBSTRING "${page}" ${after} -1 suffix)
# The style and the script go in last, so that nothing in them is taken for a marker.
string(REPLACE "@STYLE@" "${style}" prefix "${prefix}")
string(REPLACE "@SCRIPT@" "${script}" suffix "${suffix}")
byte_array(kPrefix "${prefix}" prefix_array)
byte_array(kSuffix "${suffix}" suffix_array)
file(WRITE "${OUTPUT}.new" "// Made by host/html/EmbedPage.cmake from the page's template, style and script.
#include \"host/html/HtmlPageAssets.h\"

namespace ebomhost {
namespace {
${prefix_array}${suffix_array}}  // namespace

std::string_view HtmlPagePrefix() { return {reinterpret_cast<const char*>(kPrefix), sizeof kPrefix}; }
std::string_view HtmlPageSuffix() { return {reinterpret_cast<const char*>(kSuffix), sizeof kSuffix}; }

}  // namespace ebomhost
")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
