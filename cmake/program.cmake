if(NOT WIN32)
    # Manual pages and the package's changelog are installed compressed.
    find_program(KOPARU_GZIP gzip REQUIRED)
endif()

# koparu_add_program(NAME saver_library rcfile): one screen saver program. On Windows a GUI .scr,
# natively a program on the SDL back end.
function(koparu_add_program name saver rcfile)
    add_executable(${name} ${CMAKE_SOURCE_DIR}/savers/common/program_main.cpp)
    # The shell calls the saver interface and the saver calls the shell: list the shell first.
    target_link_libraries(${name} PRIVATE shell ${saver})
    koparu_add_resources(${name} ${rcfile})
    if(WIN32)
        set_target_properties(${name} PROPERTIES SUFFIX ".scr")
        target_link_options(${name} PRIVATE -mwindows)
    else()
        # The command line's front, before the shell: help, version, options, the hack's switches.
        target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/savers/common/native_start.cpp)
        target_compile_definitions(${name} PRIVATE KOPARU_VERSION="${PROJECT_VERSION}")
        target_link_libraries(${name} PRIVATE platform_native)
        koparu_add_descriptions(${name} ${saver})
        # The compilers' version notes serve nobody who runs the program.
        add_custom_command(TARGET ${name} POST_BUILD
                           COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${name}> VERBATIM)
    endif()
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# koparu_add_descriptions(NAME saver_library): the program's section 6 manual pages and the file that
# describes its options to xscreensaver-settings, made at build time from the saver's settings
# table and installed beside it.
function(koparu_add_descriptions name saver)
    add_executable(describe_${name} ${CMAKE_SOURCE_DIR}/savers/common/describe_saver.cpp)
    # The table pulls in the shell, which calls the saver back: the saver comes again after it.
    target_link_libraries(describe_${name} PRIVATE ${saver} shell ${saver} platform)
    # Manual pages are installed compressed, as Debian's policy asks (gzip -n: the same bytes at
    # every build), in English and, where a Japanese locale looks, in Japanese.
    set(man ${CMAKE_BINARY_DIR}/share/man/man6/${name}.6.gz)
    set(man_ja ${CMAKE_BINARY_DIR}/share/man/ja/man6/${name}.6.gz)
    # xscreensaver-settings looks for the file under the program's name in lower case.
    string(TOLOWER ${name} lower)
    set(xml ${CMAKE_BINARY_DIR}/share/xscreensaver/config/${lower}.xml)
    add_custom_command(OUTPUT ${man} ${man_ja} ${xml}
                       COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/share/man/man6
                               ${CMAKE_BINARY_DIR}/share/man/ja/man6 ${CMAKE_BINARY_DIR}/share/xscreensaver/config
                       COMMAND describe_${name} man ${PROJECT_VERSION} | ${KOPARU_GZIP} -9n > ${man}
                       COMMAND describe_${name} man ${PROJECT_VERSION} ja | ${KOPARU_GZIP} -9n > ${man_ja}
                       COMMAND describe_${name} xscreensaver > ${xml}
                       DEPENDS describe_${name} VERBATIM)
    add_custom_target(describe_${name}_texts ALL DEPENDS ${man} ${man_ja} ${xml})
    install(FILES ${man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
    install(FILES ${man_ja} DESTINATION ${CMAKE_INSTALL_MANDIR}/ja/man6)
    install(FILES ${xml} DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
endfunction()
