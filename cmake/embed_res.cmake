# Writes a C++ file that holds the bytes of a .res file and registers them at start-up.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" len)
math(EXPR size "${len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){32})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "#include \"platform/platform.h\"\n\nnamespace {\nconst unsigned char kResources[${size}] = {\n${bytes}\n};\nconst bool kRegistered = (PlatformRegisterResources(kResources, sizeof kResources), true);\n}  // namespace\n")
