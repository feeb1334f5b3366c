# Builds the release zip: the program folder as a user unpacks it, with the
# users' README (not the developers') and the licence as text files with CR LF
# line ends. The programs are
# stripped of their symbols, which halves the download.
#   cmake -DPROGRAMS=<dir> -DSOURCE=<dir> -DREADME=<file> -DSTAGE=<dir> -DNAME=<folder>
#         -DZIP=<file> -DSTRIP=<strip program> -P dist.cmake
foreach(var PROGRAMS SOURCE README STAGE NAME ZIP STRIP)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "dist.cmake: ${var} is not set")
    endif()
endforeach()

set(folder "${STAGE}/${NAME}")
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${folder}")
foreach(program ombrel.exe ofr.exe Tag.exe win2dos.exe)
    execute_process(COMMAND "${STRIP}" -o "${folder}/${program}" "${PROGRAMS}/${program}"
                    RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "dist.cmake: cannot strip ${PROGRAMS}/${program}")
    endif()
endforeach()

function(text_file from to)
    file(READ "${from}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REPLACE "\n" "\r\n" text "${text}")
    file(WRITE "${to}" "${text}")
endfunction()
text_file("${README}" "${folder}/README.txt")
text_file("${SOURCE}/LICENSE" "${folder}/LICENSE.txt")

# Written beside the target and renamed, so that a failed run leaves no zip
# that looks complete.
file(REMOVE "${ZIP}.new" "${ZIP}")
execute_process(COMMAND "${CMAKE_COMMAND}" -E tar cf "${ZIP}.new" --format=zip "${NAME}"
                WORKING_DIRECTORY "${STAGE}" RESULT_VARIABLE failed)
if(failed)
    file(REMOVE "${ZIP}.new")
    message(FATAL_ERROR "dist.cmake: cannot write ${ZIP}")
endif()
file(RENAME "${ZIP}.new" "${ZIP}")
