# The Windows installer: CPack's NSIS generator over whatever `cmake --install` lays out
# (bin/orvane.exe, bin/orvanectl.exe and, in the real build, the Qt and vcpkg DLLs).
#
#   per machine, in Program Files\Orvane; Start-menu shortcut with the program's icon; a
#   desktop shortcut if the user says yes (a silent install, /S, makes none); an uninstaller
#   that deletes the files it installed, the shortcuts and its registry entries, nothing else:
#   the database in Documents\orvane_offline_db.sqlite is never touched.
#
# Also included by cmake/wine-installer-check, which builds this same installer around
# MinGW stand-ins and runs it under Wine (scripts/windows-check.sh).

set(ORVANE_BUILD_NUMBER 1)
set(ORVANE_DISPLAY_VERSION "${PROJECT_VERSION}.${ORVANE_BUILD_NUMBER}") # 1.0.0.1
# x86-unicode is what every NSIS build has; Debian's NSIS also makes amd64-unicode installers,
# which 64-bit Wine runs without 32-bit Wine.
set(ORVANE_NSIS_TARGET "x86-unicode" CACHE STRING "NSIS target of the installer (x86-unicode or amd64-unicode)")

set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME "Orvane")
set(CPACK_PACKAGE_VENDOR "Orvane")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Orvane - Offline Nigerian School CBT Platform")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VERSION_MAJOR "${PROJECT_VERSION_MAJOR}")
set(CPACK_PACKAGE_VERSION_MINOR "${PROJECT_VERSION_MINOR}")
set(CPACK_PACKAGE_VERSION_PATCH "${PROJECT_VERSION_PATCH}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Orvane")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Orvane")
set(CPACK_PACKAGE_FILE_NAME "Orvane-${ORVANE_DISPLAY_VERSION}-setup")
# Start-menu shortcut "Orvane" to bin\orvane.exe; its icon is the program's own (resource 101).
set(CPACK_PACKAGE_EXECUTABLES "orvane" "Orvane")

if(WIN32)
  set(CPACK_GENERATOR "NSIS")
else()
  set(CPACK_GENERATOR "TGZ")
endif()

set(ORVANE_ICON "${CMAKE_CURRENT_LIST_DIR}/../assets/windows/orvane.ico")
cmake_path(NORMAL_PATH ORVANE_ICON)

set(CPACK_NSIS_PACKAGE_NAME "Orvane")
set(CPACK_NSIS_DISPLAY_NAME "Orvane")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY "bin")
set(CPACK_NSIS_MUI_ICON "${ORVANE_ICON}")
set(CPACK_NSIS_MUI_UNIICON "${ORVANE_ICON}")
set(CPACK_NSIS_INSTALLED_ICON_NAME "bin\\orvane.exe")
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
set(CPACK_NSIS_UNINSTALL_NAME "Uninstall")

# The installer's own version block, and its target.
set(CPACK_NSIS_DEFINES [=[
  Target ORVANE_NSIS_TARGET
  VIProductVersion "ORVANE_DISPLAY_VERSION"
  VIFileVersion "ORVANE_DISPLAY_VERSION"
  VIAddVersionKey /LANG=1033 "ProductName" "Orvane"
  VIAddVersionKey /LANG=1033 "CompanyName" "Orvane"
  VIAddVersionKey /LANG=1033 "FileDescription" "Orvane installer"
  VIAddVersionKey /LANG=1033 "FileVersion" "ORVANE_DISPLAY_VERSION"
  VIAddVersionKey /LANG=1033 "ProductVersion" "ORVANE_DISPLAY_VERSION"]=])
string(REPLACE "ORVANE_NSIS_TARGET" "${ORVANE_NSIS_TARGET}" CPACK_NSIS_DEFINES "${CPACK_NSIS_DEFINES}")
string(REPLACE "ORVANE_DISPLAY_VERSION" "${ORVANE_DISPLAY_VERSION}" CPACK_NSIS_DEFINES "${CPACK_NSIS_DEFINES}")

# Apps & features shows 1.0.0.1 (CPack writes the three-part version), and the desktop
# shortcut is offered; a silent install answers no.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS [=[
  WriteRegStr SHCTX "Software\Microsoft\Windows\CurrentVersion\Uninstall\Orvane" "DisplayVersion" "ORVANE_DISPLAY_VERSION"
  MessageBox MB_YESNO|MB_ICONQUESTION "Put an Orvane shortcut on the desktop?" /SD IDNO IDNO orvaneNoDesktopLink
    CreateShortCut "$DESKTOP\Orvane.lnk" "$INSTDIR\bin\orvane.exe"
  orvaneNoDesktopLink:]=])
string(REPLACE "ORVANE_DISPLAY_VERSION" "${ORVANE_DISPLAY_VERSION}" CPACK_NSIS_EXTRA_INSTALL_COMMANDS
       "${CPACK_NSIS_EXTRA_INSTALL_COMMANDS}")
# Only what the installer made; the database lives in Documents and stays.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS [=[
  Delete "$DESKTOP\Orvane.lnk"]=])

include(CPack)
