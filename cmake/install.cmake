# `cmake --install` (and `make install PREFIX=...`): the programs in bin/, the examples in
# share/refinora/examples and the help pages in share/doc/refinora/html. Each program finds
# the pages from its own place (bin/../share/doc/refinora/html), with or without REFINORA.
set(REFINORA_PROGRAMS
    curvello densmap extincto halbus hklmerge hklmergew kvescan magconvert modalis nexalogui
    numfetch refx scenexa symtabler tabex tesseron vernadin wrefx)
install(TARGETS ${REFINORA_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The programs of the shared-library build are linked with the installation's run path (see
# the run paths in CMakeLists.txt): bin/ and the build tree's apps/ stand beside lib/refinora.
if(REFINORA_SHARED_LIBS)
  set_target_properties(${REFINORA_PROGRAMS} PROPERTIES BUILD_WITH_INSTALL_RPATH ON
                        INSTALL_RPATH "$ORIGIN/../${REFINORA_LIBRARY_FOLDER}")
endif()
if(REFINORA_SHARED_LIBS)
  get_property(_libraries GLOBAL PROPERTY REFINORA_LIBRARY_TARGETS)
  install(TARGETS ${_libraries} LIBRARY DESTINATION ${REFINORA_LIBRARY_FOLDER})
endif()
install(DIRECTORY ${REFINORA_HELP_PAGES_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/refinora/html)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/refinora/examples)
install(FILES ${CMAKE_SOURCE_DIR}/apps/examples/MnF2.mcif DESTINATION ${CMAKE_INSTALL_DATADIR}/refinora/examples/magconvert)
