# Writes the man page ebom(1) from the host's own help texts and its table of finding
# codes, so that the page says what the program built says. Run at build time:
#   cmake -DEBOM=<ebom> -DVERSION=<x.y.z> -DOUT=<ebom.1> -P TORVEBOMManPage.cmake
foreach(_required EBOM VERSION OUT)
  if(NOT DEFINED ${_required})
    message(FATAL_ERROR "TORVEBOMManPage.cmake needs -D${_required}=...")
  endif()
endforeach()

function(_ebom_output out)
  execute_process(COMMAND ${EBOM} ${ARGN} OUTPUT_VARIABLE _text RESULT_VARIABLE _result ERROR_VARIABLE _error)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR "ebom ${ARGN} failed (${_result}): ${_error}")
  endif()
  # The help's pointer to this page has no place in it.
  string(REGEX REPLACE "\nMore in man ebom[^\n]*\n" "\n" _text "${_text}")
  set(${out} "${_text}" PARENT_SCOPE)
endfunction()

# Text shown as it stands: backslashes escaped, no line taken for a request.
function(_roff_literal out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

_ebom_output(_main --help)
string(REGEX MATCH "Subcommands:\n.*" _list "${_main}")
string(REGEX MATCHALL "\n  [a-z-]+ " _names "${_list}")
set(_page ".TH EBOM 1 \"\" \"ebom ${VERSION}\" \"User Commands\"\n")
string(APPEND _page ".SH NAME\nebom \\- read, check and translate E-BOM XML files (engineering bills of materials)\n")
string(APPEND _page ".SH SYNOPSIS\n.B ebom\n.I SUBCOMMAND\n[\\fIOPTIONS\\fR] \\fIFILE\\fR...\n")
string(APPEND _page ".SH DESCRIPTION\n")
string(APPEND _page "Each subcommand reads E-BOM files (any format the reading road reads) and prints what it is asked for; "
  "errors go to standard error. Instances whose part files are missing are kept and marked unless "
  "\\fB\\-\\-drop\\-missing\\fR is given, and then one line on standard error says how many were dropped. "
  "Whatever an output cannot carry is named once on standard error.\n")
_roff_literal(_text "${_main}")
string(APPEND _page ".PP\n.nf\n${_text}.fi\n.SH SUBCOMMANDS\n")
foreach(_entry IN LISTS _names)
  string(STRIP "${_entry}" _name)
  _ebom_output(_help ${_name} --help)
  _roff_literal(_text "${_help}")
  string(APPEND _page ".SS ${_name}\n.nf\n${_text}.fi\n")
endforeach()
_ebom_output(_codes check --list-codes)
_roff_literal(_text "${_codes}")
string(APPEND _page ".SH FINDING CODES\nThe codes of \\fBebom check\\fR (also \\fBebom check \\-\\-list\\-codes\\fR): "
  "code, severity, meaning and what to do.\n.PP\n.nf\n${_text}.fi\n")
string(APPEND _page ".SH EXIT STATUS\n0 on success, 1 when a problem was found (\\fBcheck\\fR, \\fBdiff\\fR, "
  "\\fBwhere-used\\fR), 2 for a usage or input/output error.\n")
file(WRITE "${OUT}" "${_page}")
