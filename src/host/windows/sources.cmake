# The Windows host pieces that need no Qt: linked into orvane.exe and orvanectl.exe on
# Windows, and cross-compiled on Linux with MinGW by scripts/windows-check.sh.
set(ORVANE_WINDOWS_HOST_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/commandline.cpp ${CMAKE_CURRENT_LIST_DIR}/commandline.h
  ${CMAKE_CURRENT_LIST_DIR}/console.cpp ${CMAKE_CURRENT_LIST_DIR}/console.h
  ${CMAKE_CURRENT_LIST_DIR}/dpi.cpp ${CMAKE_CURRENT_LIST_DIR}/dpi.h
  ${CMAKE_CURRENT_LIST_DIR}/startupmessage.cpp ${CMAKE_CURRENT_LIST_DIR}/startupmessage.h
  ${CMAKE_CURRENT_LIST_DIR}/titlebartheme.cpp ${CMAKE_CURRENT_LIST_DIR}/titlebartheme.h)
# The Win32 libraries they call.
set(ORVANE_WINDOWS_HOST_LIBRARIES advapi32 dwmapi shell32 user32)
