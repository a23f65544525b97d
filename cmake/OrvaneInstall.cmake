# `cmake --install` lays out a program folder that runs as it is: bin/orvane, bin/orvanectl and
# bin/orvanectl-documents (which draws orvanectl's PDFs); on Windows also the Qt libraries,
# plugins and QML imports (windeployqt), the vcpkg DLLs and the MSVC runtime. cmake/OrvanePackaging.cmake turns that folder into the
# installer.

install(TARGETS orvane orvanectl orvanectl-documents RUNTIME DESTINATION bin)

if(WIN32)
  # sqlite3.dll and libcrypto: with X_VCPKG_APPLOCAL_DEPS_INSTALL ON (the "windows" preset),
  # vcpkg copies each installed program's DLLs beside it.

  # vcruntime140.dll and friends, app-local, so no redistributable has to be installed first.
  set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION bin)
  include(InstallRequiredSystemLibraries)

  # windeployqt from the Qt used for the build; --qmldir makes it scan the QML sources for
  # the imports to ship (the Orvane module itself is compiled into the program).
  find_program(ORVANE_WINDEPLOYQT windeployqt HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" REQUIRED)
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    execute_process(
      COMMAND \"${ORVANE_WINDEPLOYQT}\" --no-compiler-runtime --no-translations
              --qmldir \"${PROJECT_SOURCE_DIR}/src\"
              \"\${bin}/orvane.exe\" \"\${bin}/orvanectl-documents.exe\"
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR \"windeployqt failed (\${result}).\")
    endif()")

  # orvanectl-documents runs on the offscreen platform (it draws PDFs, no window); windeployqt
  # ships only the windows one.
  if(TARGET Qt6::QOffscreenIntegrationPlugin)
    install(FILES $<TARGET_FILE:Qt6::QOffscreenIntegrationPlugin> DESTINATION bin/platforms)
  endif()
endif()

include(${CMAKE_CURRENT_LIST_DIR}/OrvanePackaging.cmake)
