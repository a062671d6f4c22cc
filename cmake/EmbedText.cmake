# cmake -DIN=<text file> -DOUT=<header> -P EmbedText.cmake
# Writes the text as one C++ raw string literal, so a file such as a page script can be kept
# and edited as what it is.
file(READ ${IN} text)
string(FIND "${text}" ")ZAVTEXT\"" clash)
if(NOT clash EQUAL -1)
  message(FATAL_ERROR "${IN} holds the literal's end marker")
endif()
file(WRITE ${OUT} "R\"ZAVTEXT(${text})ZAVTEXT\"\n")
