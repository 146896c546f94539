# Writes the README.txt of a Windows zip from docs/windows.txt, for one
# bitness, with Windows line ends.
#   cmake -DIN=docs/windows.txt -DOUT=README.txt -DBITS=32|64 -DVERSION=x.y.z
#         -P cmake/WindowsReadme.cmake
if(BITS EQUAL 64)
  set(HANDLE 8)
  set(MACHINE x64)
else()
  set(HANDLE 4)
  set(MACHINE x86)
endif()
configure_file(${IN} ${OUT} @ONLY NEWLINE_STYLE CRLF)
