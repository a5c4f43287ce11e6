# The modules a bench/ or fuzz/ program links: the ones named on a line
# "// links: a b c" in its source, or every module when it has none.
function(corvan_program_links source out)
    file(STRINGS ${source} lines REGEX "^// links:")
    if(lines)
        list(GET lines 0 line)
        string(REGEX REPLACE "^// links:[ ]*" "" line "${line}")
        separate_arguments(modules UNIX_COMMAND "${line}")
    else()
        get_property(modules GLOBAL PROPERTY CORVAN_MODULES)
    endif()
    set(${out} ${modules} PARENT_SCOPE)
endfunction()
