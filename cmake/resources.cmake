# Each program's .rc is compiled by windres into a standard .res. The windows build links it as a
# COFF object; the native build embeds the .res bytes, which platform/ reads.
find_program(KOPARU_WINDRES NAMES i686-w64-mingw32-windres windres REQUIRED)

function(koparu_add_resources target rcfile)
    get_filename_component(name ${rcfile} NAME_WE)
    set(res ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}.res)
    file(GLOB_RECURSE art CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/*.bmp ${CMAKE_SOURCE_DIR}/resources/*.ico
         ${CMAKE_SOURCE_DIR}/resources/*.rc ${CMAKE_SOURCE_DIR}/resources/*.h)
    add_custom_command(OUTPUT ${res}
        COMMAND ${KOPARU_WINDRES} -c 65001 -I ${CMAKE_SOURCE_DIR} -I ${CMAKE_CURRENT_SOURCE_DIR}
                -i ${rcfile} -O res -o ${res}
        DEPENDS ${rcfile} ${art}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        VERBATIM)
    if(WIN32)
        set(obj ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}.res.o)
        add_custom_command(OUTPUT ${obj}
            COMMAND ${KOPARU_WINDRES} -J res -i ${res} -O coff -o ${obj}
            DEPENDS ${res} VERBATIM)
        target_sources(${target} PRIVATE ${obj})
    else()
        set(cpp ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}.res.cpp)
        add_custom_command(OUTPUT ${cpp}
            COMMAND ${CMAKE_COMMAND} -DINPUT=${res} -DOUTPUT=${cpp} -P ${CMAKE_SOURCE_DIR}/cmake/embed_res.cmake
            DEPENDS ${res} ${CMAKE_SOURCE_DIR}/cmake/embed_res.cmake VERBATIM)
        target_sources(${target} PRIVATE ${cpp})
    endif()
endfunction()
