# koparu_add_program(NAME saver_library rcfile): one screen saver program. On Windows a GUI .scr,
# natively a program on the SDL back end.
function(koparu_add_program name saver rcfile)
    add_executable(${name} ${CMAKE_SOURCE_DIR}/shell/program_main.cpp)
    # The shell calls the saver interface and the saver calls the shell: list the shell first.
    target_link_libraries(${name} PRIVATE shell ${saver})
    koparu_add_resources(${name} ${rcfile})
    if(WIN32)
        set_target_properties(${name} PROPERTIES SUFFIX ".scr")
        target_link_options(${name} PRIVATE -mwindows)
    else()
        # The command line's front, before the shell: help, version, options, -root, -window-id.
        target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/savers/common/native_start.cpp)
        target_compile_definitions(${name} PRIVATE KOPARU_VERSION="${PROJECT_VERSION}")
        target_link_libraries(${name} PRIVATE platform_sdl)
    endif()
    install(TARGETS ${name} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
