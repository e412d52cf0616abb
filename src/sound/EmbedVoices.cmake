# Speaks the four calls in two voices with espeak-ng and writes them into a C++ source as
# byte arrays. Run as a script: cmake -DESPEAK=<program or empty> -DWORK_DIR=<dir>
# -DOUT=<file.cpp> -P EmbedVoices.cmake. Any failure leaves that recording out.

# Voice A speaks for the player at seat 0, voice B for everyone else at the table.
set(voice_A -v en-us+m3 -p 38 -s 150 -a 190 -g 2)
set(voice_B -v en-us+f2 -p 80 -s 165 -a 190 -g 2)
set(words Truco Six Nine Twelve)

file(MAKE_DIRECTORY "${WORK_DIR}")
set(arrays "")
set(entries "")
set(index 0)
foreach(voice A B)
  foreach(word IN LISTS words)
    set(wav "${WORK_DIR}/${voice}_${word}.wav")
    file(REMOVE "${wav}")
    if(ESPEAK)
      execute_process(COMMAND "${ESPEAK}" ${voice_${voice}} -w "${wav}" "${word}!"
                      RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
    else()
      set(rc 1)
    endif()
    if(rc EQUAL 0 AND EXISTS "${wav}")
      file(READ "${wav}" hex HEX)
      string(LENGTH "${hex}" hex_length)
      if(hex_length GREATER 88)
        string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
        string(APPEND arrays "const unsigned char kVoice${index}[] = {${bytes}};\n")
        string(APPEND entries "    {\"${voice}/${word}\", kVoice${index}, sizeof(kVoice${index})},\n")
        math(EXPR index "${index} + 1")
      endif()
    endif()
  endforeach()
endforeach()

if(index EQUAL 0)
  set(table "const EmbeddedVoice* const kVoices = nullptr;\nconstexpr std::size_t kCount = 0;\n")
else()
  set(table "const EmbeddedVoice kVoices[] = {\n${entries}};\nconstexpr std::size_t kCount = ${index};\n")
endif()

file(WRITE "${OUT}.tmp" "// Generated at build time from the espeak-ng recordings; do not edit.
#include \"sound/EmbeddedVoice.h\"

namespace truco::sound {
namespace {
${arrays}
${table}
}  // namespace

std::span<const EmbeddedVoice> EmbeddedVoices() { return {kVoices, kCount}; }

}  // namespace truco::sound
")
file(RENAME "${OUT}.tmp" "${OUT}")
