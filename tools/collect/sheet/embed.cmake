# Turns files into C++ source that holds their bytes, so that the program reads no file of its
# own when it runs. Each entry of PARTS is SYMBOL=FILE; SYMBOL becomes a std::string_view of
# FILE's bytes in NAMESPACE, as HEADER declares it.
#   cmake -DOUTPUT=parts.cpp -DHEADER=a/parts.h -DNAMESPACE=a::parts "-DPARTS=kA=a.xml;..."
#         -P embed.cmake
foreach(variable IN ITEMS OUTPUT HEADER NAMESPACE PARTS)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "embed.cmake: ${variable} is not set")
    endif()
endforeach()

# Each byte becomes an escape of four characters, so that none runs into the next: 32 bytes are
# 128 characters, a line of the source.
string(REPEAT "." 128 line)

set(source "// Made by embed.cmake when the program is built.\n")
string(APPEND source "#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\n")
foreach(part IN LISTS PARTS)
    string(FIND "${part}" "=" equals)
    string(SUBSTRING "${part}" 0 ${equals} symbol)
    math(EXPR start "${equals} + 1")
    string(SUBSTRING "${part}" ${start} -1 file)
    file(READ "${file}" bytes HEX)
    string(LENGTH "${bytes}" size)
    math(EXPR size "${size} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" bytes "${bytes}")
    string(REGEX REPLACE "(${line})" "\\1\"\n    \"" bytes "${bytes}")
    get_filename_component(name "${file}" NAME)
    string(APPEND source "\n// ${name}, ${size} bytes\n"
                         "extern const std::string_view ${symbol}{\n    \"${bytes}\",\n    ${size}};\n")
endforeach()
string(APPEND source "\n} // namespace ${NAMESPACE}\n")
file(WRITE "${OUTPUT}" "${source}")
