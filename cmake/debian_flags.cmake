# Debian's build flags, hardening included (fortified libc calls, stack protector, read-only
# relocations bound at start-up), as dpkg-buildflags gives them for a package. The native
# programs are built with them, so the package made from any native build is one Debian's
# checks accept. Not for the sanitizer and fuzz builds, whose own flags they would fight.
if(WIN32 OR KOPARU_FUZZ OR CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    return()
endif()
find_program(KOPARU_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT KOPARU_DPKG_BUILDFLAGS)
    message(STATUS "dpkg-buildflags not found: the programs are built without Debian's hardening flags")
    return()
endif()

# koparu_debian_flags(VARIABLE NAME): dpkg-buildflags --get NAME, as a list.
function(koparu_debian_flags variable name)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                            ${KOPARU_DPKG_BUILDFLAGS} --get ${name}
                    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "dpkg-buildflags --get ${name} failed")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(${variable} ${flags} PARENT_SCOPE)
endfunction()

koparu_debian_flags(preprocessor CPPFLAGS)
koparu_debian_flags(compiler CXXFLAGS)
koparu_debian_flags(linker LDFLAGS)
add_compile_options(${preprocessor} ${compiler})
add_link_options(${linker})
